// Block statements: if/elseif/else/endif with one to eight conditions,
// select, for in both forms, while, do, break and continue. A table of
// sources with their exact listing or error report, then programs that run.
#include "kos_compilerutil.h"

namespace {

// Puts a newline after each entry, so {"a", "b"} becomes "a\nb\n". An empty vector gives an empty
// string, which is what a row that compiles expects, and an empty entry still shows as a bare
// newline. That is where the double newline in reports such as "Line:3\n\nError: ..." comes from.
std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// One source and what compiling it must give. The listing also picks the path: non-null means the
// compile has to succeed, null means it has to return no program. The report is compared on both
// paths.
struct Row {
    // Used only for the trace, so that a failure inside the shared loop says which row it came
    // from.
    const char* name;
    // Statements parted by "\n" with no newline after the last. Errors about blocks still open at
    // the end are therefore reported one line past the last statement with an empty source text:
    // the two lines of "if left open" give "Line:3" and then a blank line.
    const char* source;
    const char* listing;  // null when the source fails
    const char* report;
};

}  // namespace

// Checks generated text and error text only; no program is run here. Each row stands for itself:
// the loop at the end compiles it after a fresh reset and compares complete strings, so a changed
// label number, a reordered instruction or one extra message fails the row.
TEST_F(KosCompilerTest, FlowConformanceTable)
{
    // Label numbers follow the order in which blocks reserve them, used or not. An if takes two,
    // the false label and the end label, so the inner if of "nested ifs" starts at 2. A for takes
    // 0 for the step, 1 for the test, 2 for the exit and 3 for continue, which leaves 4 for the
    // test's own if. Labels that nothing jumps to are absent from the listing, and labels that
    // fall on the same spot share one name: an elseif with no else after it jumps straight to
    // label@1. With several conditions, $d127 collects the result as 0 or 1.
    const Row rows[] = {
        // ---- if, elseif, else, endif ---------------------------------------------------------
        {"if and endif", "if $d1,==,1\nmov $d2,1\nendif",
         "ifnotequ $d1,1,const::label@0\nmov $d2,1\nlabel label@0\nend 0\n",
         ""},
        {"if, else", "if $d1,<,1\nmov $d2,1\nelse\nmov $d2,2\nendif",
         "ifgreatequ $d1,1,const::label@0\nmov $d2,1\ngoto const::label@1\nlabel label@0\n"
             "mov $d2,2\nlabel label@1\nend 0\n",
         ""},
        {"plain elseif closes the previous branch", "if $d1,==,1\nmov $d2,1\nelseif $d1,==,2\nmov $d2,2\nelse\nmov $d2,3\nendif",
         "ifnotequ $d1,1,const::label@0\nmov $d2,1\ngoto const::label@1\nlabel label@0\n"
             "ifnotequ $d1,2,const::label@2\nmov $d2,2\ngoto const::label@1\nlabel label@2\nmov $d2,3\n"
             "label label@1\nend 0\n",
         ""},
        {"parenthesised elseif", "if($d1,==,1)\nmov $d2,1\nelseif($d1,==,2)\nmov $d2,2\nendif",
         "ifnotequ $d1,1,const::label@0\nmov $d2,1\ngoto const::label@1\nlabel label@0\n"
             "ifnotequ $d1,2,const::label@1\nmov $d2,2\nlabel label@1\nend 0\n",
         ""},
        {"nested ifs", "if $d1,>,0\nif $d2,>,0\nmov $d3,1\nendif\nmov $d4,1\nendif",
         "iflowequ $d1,0,const::label@0\niflowequ $d2,0,const::label@2\nmov $d3,1\nlabel label@2\n"
             "mov $d4,1\nlabel label@0\nend 0\n",
         ""},
        {"two conditions", "if $d1,==,1,and,$d2,!=,0\nmov $d3,1\nendif",
         "ifnotequ $d1,1,const::label@0\nmov $d127,1\ngoto const::label@1\nlabel label@0\n"
             "mov $d127,0\nlabel label@1\nifequ $d2,0,const::label@2\nand $d127,1\ngoto const::label@3\n"
             "label label@2\nand $d127,0\nlabel label@3\nifequ $d127,0,const::label@4\nmov $d3,1\n"
             "label label@4\nend 0\n",
         ""},
        {"plain elseif of two conditions", "if $d1,==,1\nmov $d3,1\nelseif $d1,==,2,or,$d2,==,2\nmov $d3,2\nendif",
         "ifnotequ $d1,1,const::label@0\nmov $d3,1\ngoto const::label@1\nlabel label@0\n"
             "ifnotequ $d1,2,const::label@2\nmov $d127,1\ngoto const::label@3\nlabel label@2\n"
             "mov $d127,0\nlabel label@3\nifnotequ $d2,2,const::label@4\nor $d127,1\n"
             "goto const::label@5\nlabel label@4\nor $d127,0\nlabel label@5\n"
             "ifequ $d127,0,const::label@6\nmov $d127,1\ngoto const::label@7\nlabel label@6\n"
             "mov $d127,0\nlabel label@7\nifnotequ $d127,1,const::label@1\nmov $d3,2\nlabel label@1\n"
             "end 0\n",
         ""},
        {"direct then form", "ifgreat_then $d1,$d2\nmov $d3,1\nendif",
         "iflowequ $d1,$d2,const::label@0\nmov $d3,1\nlabel label@0\nend 0\n",
         ""},
        {"comparator through a define", "define eq,!=\nif $d1,eq,1\nmov $d2,1\nendif", 
         "ifequ $d1,1,const::label@0\nmov $d2,1\nlabel label@0\nend 0\n",
         ""},
        {"elseif after else runs on from the else branch",
         "if $d1,==,1\nmov $d2,1\nelse\nmov $d2,2\nelseif $d1,==,2\nmov $d2,3\nendif", 
         "ifnotequ $d1,1,const::label@0\nmov $d2,1\ngoto const::label@1\nlabel label@0\nmov $d2,2\n"
             "ifnotequ $d1,2,const::label@1\nmov $d2,3\nlabel label@1\nend 0\n",
         ""},
        {"elseif then form written directly closes the previous branch too",
         "if $d1,==,1\nmov $d2,1\nelseifequ_then $d1,2\nmov $d2,2\nendif", 
         "ifnotequ $d1,1,const::label@0\nmov $d2,1\ngoto const::label@1\nlabel label@0\n"
             "ifnotequ $d1,2,const::label@1\nmov $d2,2\nlabel label@1\nend 0\n",
         ""},
        {"a second else places the false label again", "if $d1,==,1\nelse\nelse\nendif", nullptr,
         "Error: 'label', label_name error\nLine:3\nlabel label@0\n"
             "Error: 'if_then' used without 'endif'\nLine:5\nendif\nError: Label undefined: label@1\n"
             "Line:2\n"},
        {"nine conditions", "if $d1,==,1,and,$d1,==,1,and,$d1,==,1,and,$d1,==,1,and,$d1,==,1,and,$d1,==,1,and,"
         "$d1,==,1,and,$d1,==,1,and,$d1,==,1", nullptr,
         "Error: 'if', invalid argument\nLine:1\n"
             "if $d1,==,1,and,$d1,==,1,and,$d1,==,1,and,$d1,==,1,and,$d1,==,1,and,$d1,==,1,and,$d1,==,1,and,$d1,==,1,and,$d1,==,1\n"},
        {"if without fields", "if", nullptr,
         "Error: 'if', invalid argument\nLine:1\nif\n"},
        {"if with two fields", "if $d1,==", nullptr,
         "Error: 'if', invalid argument\nLine:1\nif $d1,==\n"},
        {"if with four fields", "if $d1,==,1,and", nullptr,
         "Error: 'if', invalid argument\nLine:1\nif $d1,==,1,and\n"},
        {"if with an unknown comparator", "if $d1,=,1", nullptr,
         "Error: 'if', invalid comparator.\nLine:1\nif $d1,=,1\n"},
        {"elseif with an unknown comparator", "if $d1,==,1\nelseif $d1,=<,1", nullptr,
         "Error: 'elseif', invalid comparator.\nLine:2\nelseif $d1,=<,1\n"
             "Error: 'if_then' used without 'endif'\nLine:3\n\nError: Label undefined: label@0\nLine:1\n"},
        {"elseif without if", "elseif $d1,==,1", nullptr,
         "Error: 'elseif', without if\nLine:1\nelseif $d1,==,1\n"},
        {"elseif3 without if", "elseif3 $d1,==,1,and,$d1,==,1,or,$d2,==,2", nullptr,
         "Error: 'elseif3', without if\nLine:1\nelseif3 $d1,==,1,and,$d1,==,1,or,$d2,==,2\n"},
        {"if2 with the fields of one condition", "if2 $d1,==,1", nullptr,
         "Error: 'if2', invalid argument\nLine:1\nif2 $d1,==,1\n"},
        {"then form with three fields", "ifequ_then $d1,1,2", nullptr,
         "Error: 'ifequ_then', invalid argument\nLine:1\nifequ_then $d1,1,2\n"},
        {"elseif then form without if", "elseifnotxor_then $d1,1", nullptr,
         "Error: 'elseifnotxor_then', without if\nLine:1\nelseifnotxor_then $d1,1\n"},
        {"else without if", "else", nullptr,
         "Error: 'else', without if\nLine:1\nelse\n"},
        {"else with an operand", "if $d1,==,1\nelse 1", nullptr,
         "Error: 'else', invalid argument\nLine:2\nelse 1\nError: 'if_then' used without 'endif'\n"
             "Line:3\n\nError: Label undefined: label@0\nLine:1\n"},
        {"endif without if", "endif", nullptr,
         "Error: 'endif', without if\nLine:1\nendif\n"},
        {"endif with an operand", "if $d1,==,1\nendif $d1", nullptr,
         "Error: 'endif', invalid argument\nLine:2\nendif $d1\n"
             "Error: 'if_then' used without 'endif'\nLine:3\n\nError: Label undefined: label@0\nLine:1\n"},
        {"endif with a for still open", "if $d1,==,1\nfor $d2,0,>=,3,1\nendif", nullptr,
         "Error: 'endif', 'for' used without 'next'\nLine:3\nendif\n"
             "Error: 'if_then' used without 'endif'\nLine:4\n\nError: Label undefined: label@0\nLine:1\n"
             "Error: Label undefined: label@4\nLine:2\n"},
        {"endif with a while still open", "if $d1,==,1\nwhile $d2,<,3\nendif", nullptr,
         "Error: 'endif', 'while' used without 'wend'\nLine:3\nendif\n"
             "Error: 'if_then' used without 'endif'\nLine:4\n\nError: Label undefined: label@0\nLine:1\n"
             "Error: Label undefined: label@3\nLine:2\n"},
        {"endif with a do still open", "if $d1,==,1\ndo\nendif", nullptr,
         "Error: 'endif', 'do' used without 'loopwhile'\nLine:3\nendif\n"
             "Error: 'if_then' used without 'endif'\nLine:4\n\nError: Label undefined: label@0\nLine:1\n"},
        {"if left open", "if $d1,==,1\nmov $d2,1", nullptr,
         "Error: 'if_then' used without 'endif'\nLine:3\n\nError: Label undefined: label@0\nLine:1\n"},

        // ---- for, next ------------------------------------------------------------------------------
        {"plain for", "for $d1,0,>=,10,1\nadd $d2,$d1\nnext",
         "mov $d1,0\ngoto const::label@1\nlabel label@0\nadd $d1,1\nlabel label@1\n"
             "iflow $d1,10,const::label@4\ngoto const::label@2\nlabel label@4\nadd $d2,$d1\n"
             "goto const::label@0\nlabel label@2\nend 0\n",
         ""},
        {"parenthesised for", "for($d1,0,<,10,1)\nadd $d2,$d1\nnext",
         "mov $d1,0\ngoto const::label@1\nlabel label@0\nadd $d1,1\nlabel label@1\n"
             "ifgreatequ $d1,10,const::label@4\ngoto const::label@5\nlabel label@4\n"
             "goto const::label@2\nlabel label@5\nadd $d2,$d1\ngoto const::label@0\nlabel label@2\n"
             "end 0\n",
         ""},
        {"break and continue in a for", "for $d1,0,>=,10,1\nbreak\ncontinue\nnext",
         "mov $d1,0\ngoto const::label@1\nlabel label@0\nadd $d1,1\nlabel label@1\n"
             "iflow $d1,10,const::label@4\ngoto const::label@2\nlabel label@4\ngoto const::label@2\n"
             "goto const::label@3\nlabel label@3\ngoto const::label@0\nlabel label@2\nend 0\n",
         ""},
        {"for with four operands", "for $d1,0,>=,10", nullptr,
         "Error: 'for', invalid argument\nLine:1\nfor $d1,0,>=,10\n"},
        {"parenthesised for with four operands", "for($d1,0,<,10)", nullptr,
         "Error: 'for', invalid argument\nLine:1\nfor($d1,0,<,10)\nError: 'for', invalid argument\n"
             "Line:1\nfor($d1,0,<,10)\n"},
        {"parenthesised for with six operands", "for($d1,0,<,10,1,2)", nullptr,
         "Error: 'for', invalid argument\nLine:1\nfor($d1,0,<,10,1,2)\n"
             "Error: 'for', invalid argument\nLine:1\nfor($d1,0,<,10,1,2)\n"},
        {"next without for", "next", nullptr,
         "Error: 'next', without for\nLine:1\nnext\n"},
        {"next with an operand", "for $d1,0,>=,10,1\nnext $d1", nullptr,
         "Error: 'next', invalid argument\nLine:2\nnext $d1\nError: 'for' used without 'next'\n"
             "Line:3\n\nError: Label undefined: label@2\nLine:1\n"},
        {"next with an if open", "for $d1,0,>=,10,1\nif $d1,==,1\nnext", nullptr,
         "Error: 'next', 'if' used without 'endif'\nLine:3\nnext\nError: 'for' used without 'next'\n"
             "Line:4\n\nError: Label undefined: label@2\nLine:1\nError: Label undefined: label@6\n"
             "Line:2\n"},
        {"next with a while open", "for $d1,0,>=,10,1\nwhile $d2,<,1\nnext", nullptr,
         "Error: 'next', 'while' used without 'wend'\nLine:3\nnext\n"
             "Error: 'for' used without 'next'\nLine:4\n\nError: Label undefined: label@2\nLine:1\n"
             "Error: Label undefined: label@7\nLine:2\n"},
        {"next with a do open", "for $d1,0,>=,10,1\ndo\nnext", nullptr,
         "Error: 'next', 'do' used without 'loopwhile'\nLine:3\nnext\n"
             "Error: 'for' used without 'next'\nLine:4\n\nError: Label undefined: label@2\nLine:1\n"},

        // ---- while, wend; do, loopwhile -----------------------------------------------------
        {"plain while gets its head label", "while $d1,<,10\nadd $d1,1\nwend",
         "label label@0\nifgreatequ $d1,10,const::label@3\ngoto const::label@4\nlabel label@3\n"
             "goto const::label@1\nlabel label@4\nadd $d1,1\ngoto const::label@0\nlabel label@1\nend 0\n",
         ""},
        {"parenthesised while", "while($d1,<,10)\nadd $d1,1\nwend",
         "label label@0\nifgreatequ $d1,10,const::label@3\ngoto const::label@4\nlabel label@3\n"
             "goto const::label@1\nlabel label@4\nadd $d1,1\ngoto const::label@0\nlabel label@1\nend 0\n",
         ""},
        {"while of two conditions", "while $d1,<,10,and,$d2,==,0\nadd $d1,1\nwend",
         "label label@0\nifgreatequ $d1,10,const::label@3\nmov $d127,1\ngoto const::label@4\n"
             "label label@3\nmov $d127,0\nlabel label@4\nifnotequ $d2,0,const::label@5\nand $d127,1\n"
             "goto const::label@6\nlabel label@5\nand $d127,0\nlabel label@6\n"
             "ifequ $d127,0,const::label@7\ngoto const::label@8\nlabel label@7\ngoto const::label@1\n"
             "label label@8\nadd $d1,1\ngoto const::label@0\nlabel label@1\nend 0\n",
         ""},
        {"break and continue in a while", "while $d1,<,10\nbreak\ncontinue\nwend",
         "label label@0\nifgreatequ $d1,10,const::label@3\ngoto const::label@4\nlabel label@3\n"
             "goto const::label@1\nlabel label@4\ngoto const::label@1\ngoto const::label@2\n"
             "label label@2\ngoto const::label@0\nlabel label@1\nend 0\n",
         ""},
        {"do loopwhile", "do\nadd $d1,1\nbreak\ncontinue\nloopwhile $d1,<,10",
         "label label@0\nadd $d1,1\ngoto const::label@3\ngoto const::label@2\nlabel label@2\n"
             "ifgreatequ $d1,10,const::label@3\ngoto const::label@0\nlabel label@3\nend 0\n",
         ""},
        // The while's own test (an if of two labels) is compiled before the
        // next statement, so a do opened right after a while opened at 0 takes
        // 5, 6 and 7 (the algorithm), not 3, 4 and 5.
        {"a do after a while", "while $d1,<,10\nadd $d1,1\ndo\nadd $d2,1\nloopwhile $d2,<,3\nwend", 
         "label label@0\nifgreatequ $d1,10,const::label@3\ngoto const::label@4\nlabel label@3\n"
             "goto const::label@1\nlabel label@4\nadd $d1,1\nlabel label@5\nadd $d2,1\n"
             "ifgreatequ $d2,3,const::label@8\ngoto const::label@5\nlabel label@8\ngoto const::label@0\n"
             "label label@1\nend 0\n",
         ""},
        {"while with two fields", "while $d1,<", nullptr,
         "Error: 'while', invalid argument\nLine:1\nwhile $d1,<\n"},
        {"wend without while", "wend", nullptr,
         "Error: 'wend', without while\nLine:1\nwend\n"},
        {"wend with an if open", "while $d1,<,10\nif $d1,==,1\nwend", nullptr,
         "Error: 'wend', 'if' used without 'endif'\nLine:3\nwend\n"
             "Error: 'while' used without 'wend'\nLine:4\n\nError: Label undefined: label@1\nLine:1\n"
             "Error: Label undefined: label@5\nLine:2\n"},
        {"wend with a for open", "while $d1,<,10\nfor $d2,0,>=,10,1\nwend", nullptr,
         "Error: 'wend', 'for' used without 'next'\nLine:3\nwend\n"
             "Error: 'while' used without 'wend'\nLine:4\n\nError: Label undefined: label@1\nLine:1\n"
             "Error: Label undefined: label@7\nLine:2\n"},
        {"wend with a do open", "while $d1,<,10\ndo\nwend", nullptr,
         "Error: 'wend', 'do' used without 'loopwhile'\nLine:3\nwend\n"
             "Error: 'while' used without 'wend'\nLine:4\n\nError: Label undefined: label@1\nLine:1\n"},
        {"do with an operand", "do 1", nullptr,
         "Error: 'do', invalid argument\nLine:1\ndo 1\n"},
        {"loopwhile without do", "loopwhile $d1,<,1", nullptr,
         "Error: 'loopwhile', without 'do'\nLine:1\nloopwhile $d1,<,1\n"},
        {"loopwhile with four fields", "do\nloopwhile $d1,<,1,and", nullptr,
         "Error: 'loopwhile', invalid argument\nLine:2\nloopwhile $d1,<,1,and\n"
             "Error: 'do' used without 'loopwhile'\nLine:3\n\n"},
        {"loopwhile with an if open", "do\nif $d1,==,1\nloopwhile $d1,<,1", nullptr,
         "Error: 'loopwhile', 'if' used without 'endif'\nLine:3\nloopwhile $d1,<,1\n"
             "Error: 'do' used without 'loopwhile'\nLine:4\n\nError: Label undefined: label@3\nLine:2\n"},
        {"loopwhile with a for open", "do\nfor $d2,0,>=,10,1\nloopwhile $d1,<,1", nullptr,
         "Error: 'loopwhile', 'for' used without 'next'\nLine:3\nloopwhile $d1,<,1\n"
             "Error: 'do' used without 'loopwhile'\nLine:4\n\nError: Label undefined: label@5\nLine:2\n"},
        {"loopwhile with a while open", "do\nwhile $d2,<,1\nloopwhile $d1,<,1", nullptr,
         "Error: 'loopwhile', 'while' used without 'wend'\nLine:3\nloopwhile $d1,<,1\n"
             "Error: 'do' used without 'loopwhile'\nLine:4\n\nError: Label undefined: label@4\nLine:2\n"},
        {"break outside a loop", "break", nullptr,
         "Error: 'break', without 'for', 'while' or 'do' loop\nLine:1\nbreak\n"},
        {"continue outside a loop", "continue", nullptr,
         "Error: 'continue', without 'for', 'while' or 'do' loop\nLine:1\ncontinue\n"},
        {"break with an operand", "do\nbreak 1", nullptr,
         "Error: 'break', invalid argument\nLine:2\nbreak 1\nError: 'do' used without 'loopwhile'\n"
             "Line:3\n\n"},
        {"continue with an operand", "do\ncontinue 1", nullptr,
         "Error: 'continue', invalid argument\nLine:2\ncontinue 1\n"
             "Error: 'do' used without 'loopwhile'\nLine:3\n\n"},

        // ---- select -----------------------------------------------------------------------------------
        {"select of two cases and a default", "select $d1\ncase 1\nmov $d2,1\ncase 2\nmov $d2,2\ndefault\nmov $d2,3\nendselect",
         "mov $d127,$d1\nifequ 0,0,const::label@1\ngoto const::label@7\nlabel label@1\n"
             "ifnotequ $d127,1,const::label@3\nmov $d2,1\ngoto const::label@7\nlabel label@3\n"
             "ifnotequ $d127,2,const::label@5\nmov $d2,2\ngoto const::label@7\nlabel label@5\n"
             "ifnotequ 1,1,const::label@7\nmov $d2,3\nlabel label@7\nend 0\n",
         ""},
        {"parenthesised case", "select $d1\ncase(1)\nmov $d2,1\nendselect",
         "mov $d127,$d1\nifequ 0,0,const::label@1\ngoto const::label@3\nlabel label@1\n"
             "ifnotequ $d127,1,const::label@3\nmov $d2,1\nlabel label@3\nend 0\n",
         ""},
        {"float selector", "select $f1\ncase 1.5\nmov $d2,1\nendselect",
         "mov $f127,$f1\nifequ 0,0,const::label@1\ngoto const::label@3\nlabel label@1\n"
             "ifnotequ $f127,1.5,const::label@3\nmov $d2,1\nlabel label@3\nend 0\n",
         ""},
        {"nested selects", "select $d1\ncase 1\nselect $d2\ncase 2\nmov $d3,1\nendselect\nendselect",
         "mov $d127,$d1\nifequ 0,0,const::label@1\ngoto const::label@8\nlabel label@1\n"
             "ifnotequ $d127,1,const::label@8\nmov $d127,$d2\nifequ 0,0,const::label@6\n"
             "goto const::label@8\nlabel label@6\nifnotequ $d127,2,const::label@8\nmov $d3,1\n"
             "label label@8\nend 0\n",
         ""},
        {"select without operand", "select", nullptr,
         "Error: 'select', invalid argument\nLine:1\nselect\n"},
        {"case without select", "case 1", nullptr,
         "Error: 'case', without select\nLine:1\ncase 1\n"},
        {"parenthesised case without select", "case(1)", nullptr,
         "Error: 'case', without select\nLine:1\ncase(1)\nError: 'case', without select\nLine:1\n"
             "case(1)\n"},
        {"case with two values", "select $d1\ncase 1,2", nullptr,
         "Error: 'case', invalid argument\nLine:2\ncase 1,2\nError: 'if_then' used without 'endif'\n"
             "Line:3\n\nError: 'select' used without 'endselect'\nLine:3\n\n"
             "Error: Label undefined: label@1\nLine:1\n"},
        {"case after default", "select $d1\ncase 1\ndefault\ncase 2", nullptr,
         "Error: 'case', used after default\nLine:4\ncase 2\nError: 'if_then' used without 'endif'\n"
             "Line:5\n\nError: 'select' used without 'endselect'\nLine:5\n\n"
             "Error: Label undefined: label@0\nLine:2\nError: Label undefined: label@5\nLine:3\n"},
        {"default twice", "select $d1\ncase 1\ndefault\ndefault", nullptr,
         "Error: 'default', allready used\nLine:4\ndefault\nError: 'if_then' used without 'endif'\n"
             "Line:5\n\nError: 'select' used without 'endselect'\nLine:5\n\n"
             "Error: Label undefined: label@0\nLine:2\nError: Label undefined: label@5\nLine:3\n"},
        {"default without case", "select $d1\ndefault", nullptr,
         "Error: 'default', used without case\nLine:2\ndefault\n"
             "Error: 'if_then' used without 'endif'\nLine:3\n\n"
             "Error: 'select' used without 'endselect'\nLine:3\n\nError: Label undefined: label@1\n"
             "Line:1\n"},
        {"default without select", "default", nullptr,
         "Error: 'default', without select\nLine:1\ndefault\n"},
        {"default with an operand", "select $d1\ncase 1\ndefault 1", nullptr,
         "Error: 'default', invalid argument\nLine:3\ndefault 1\n"
             "Error: 'if_then' used without 'endif'\nLine:4\n\n"
             "Error: 'select' used without 'endselect'\nLine:4\n\nError: Label undefined: label@0\n"
             "Line:2\nError: Label undefined: label@3\nLine:2\n"},
        {"endselect without case", "select $d1\nendselect", nullptr,
         "Error: 'endselect', used without case\nLine:2\nendselect\n"
             "Error: 'if_then' used without 'endif'\nLine:3\n\n"
             "Error: 'select' used without 'endselect'\nLine:3\n\nError: Label undefined: label@1\n"
             "Line:1\n"},
        {"endselect without select", "endselect", nullptr,
         "Error: 'endselect', used without select\nLine:1\nendselect\n"},
        {"select left open", "select $d1\ncase 1", nullptr,
         "Error: 'if_then' used without 'endif'\nLine:3\n\n"
             "Error: 'select' used without 'endselect'\nLine:3\n\nError: Label undefined: label@0\n"
             "Line:2\nError: Label undefined: label@3\nLine:2\n"},
    };
    // All rows go through the same steps, in table order. The checks that follow the if/else at
    // the end apply to compiling and failing rows alike.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The reset comes before the install, and both are repeated for each row, so a row that
        // failed halfway through a block can't influence the next one.
        zu_test_resetall();
        zu_kos_install();
        host::debugClear();
        // Starts at a value other than the expected 1, so the check below passes only if the
        // compile call really wrote to it.
        int32_t pass = -1;
        zu_tkos* k = zu_kos_compiletext(row.source, &pass);
        if (row.listing) {
            // An assertion rather than an expectation, because the listing is read from k right
            // after. It leaves the whole test, so later rows don't run; the streamed report shows
            // why the source was refused.
            ASSERT_NE(k, nullptr) << joined(kos_lines());
            // Checked for compiling rows only. The table makes no statement about the pass value
            // after a failed compile.
            EXPECT_EQ(pass, 1);
            EXPECT_EQ(zu_kos_listingtext(k), row.listing);
        } else {
            // A single error is enough to get no program at all, even when the statements around
            // it were accepted, as with the valid if before a bad elseif.
            EXPECT_EQ(k, nullptr);
        }
        // For a row that compiles the expected report is the empty string, so this also proves
        // that a good source produces no message.
        EXPECT_EQ(joined(kos_lines()), row.report);
        // The compiler's pointer to the class being compiled has to be cleared on both paths. A
        // failing row checks that the early way out resets it as well.
        EXPECT_EQ(kos_compiler().compiledclass, nullptr);
    }
}

namespace {

// Writes the variable's slot directly, without running any script code. The index from kos_var is
// used as it comes, so the name has to be one that the source declares with dim. The value stays
// until the script or another call changes it, which lets one call serve several runs.
void setint(zu_tkos* k, const char* name, int32_t v) { ptr_tkos.variable[kos_var(k, name)].slot = kosfromint(v); }
// Same slot as setint but packed as a float. The slot itself doesn't say which packing was used,
// so the helper must match the dim type: a variable declared float has to be set here, not with
// setint.
void setfloat(zu_tkos* k, const char* name, float v) { ptr_tkos.variable[kos_var(k, name)].slot = kosfromfloat(v); }

// Runs from the label: the value of its "end".
int32_t result(zu_tkos* k, const char* label)
{
    // An expectation, since the asserting macros can only be used in functions that return void.
    // If the run fails, the failure is recorded and the function still returns a value to the
    // caller.
    EXPECT_EQ(kos_run(k, label), 0);
    // Takes no program argument, so it has to be read straight after the run it belongs to, before
    // another program or label is run.
    return zu_kos_getvariabledresult();
}

// Compiles a source that is meant to be valid and prints the compiler's report if it isn't. The
// result can still be null, so callers assert on it before using it. The caller owns the program
// and releases it with zu_kos_free.
zu_tkos* compiled(const std::string& source)
{
    zu_tkos* k = zu_kos_compiletext(source);
    // Can't be an assertion, because this function returns a value. The caller's own ASSERT_NE is
    // what stops the test.
    EXPECT_NE(k, nullptr) << joined(kos_lines());
    return k;
}

}  // namespace

// The skip instruction of every comparator, in if and in elseif: the
// opposite comparison, jumping to the branch's false label.
TEST_F(KosCompilerTest, FlowComparatorSkips)
{
    // Each symbol is paired with the instruction that leaves the branch. For "<" that is
    // ifgreatequ: with 3 and 5 it doesn't jump and the body runs, with 5 and 5 it jumps past the
    // body. Both "!=" and "<>" map to ifequ, as they are two spellings of one comparison.
    const std::pair<const char*, const char*> table[] = {
        {"==", "ifnotequ"}, {"!=", "ifequ"},   {"<>", "ifequ"},   {"<", "ifgreatequ"}, {"<=", "ifgreat"},
        {">", "iflowequ"},  {">=", "iflow"},   {"||", "ifnotor"}, {"!|", "ifor"},      {"&&", "ifnotand"},
        {"!&", "ifand"},    {"^^", "ifnotxor"}, {"!^", "ifxor"},
    };
    for (const auto& [symbol, skip] : table) {
        SCOPED_TRACE(symbol);
        // The same comparator is used twice, since if and elseif are separate statements. There is
        // no else, so a failed elseif goes directly to the end of the block.
        zu_tkos* k = zu_kos_compiletext(std::string("if $d1,") + symbol + ",$d2\nmov $d3,1\nelseif $d1," + symbol +
                                        ",$d2\nmov $d3,2\nendif");
        ASSERT_NE(k, nullptr) << joined(kos_lines());
        // The two skips differ only in their target. The first goes to label@0, where the elseif
        // test starts; the second goes to label@1, the end, which is also where the first body
        // jumps so that it doesn't fall into the elseif. For "<" the text starts with "ifgreatequ
        // $d1,$d2,const::label@0". Numbering begins at 0 for every symbol although nothing is
        // reset between the compiles.
        EXPECT_EQ(zu_kos_listingtext(k), std::string(skip) + " $d1,$d2,const::label@0\nmov $d3,1\ngoto const::label@1\n" +
                                             "label label@0\n" + skip + " $d1,$d2,const::label@1\nmov $d3,2\n" +
                                             "label label@1\nend 0\n");
        // Each program is released before the next symbol is compiled, so only one is alive at a
        // time.
        zu_kos_free(k);
    }
}

// Every comparator of if and of elseif, run on pairs below, equal and above:
// the branch taken is the one the comparison names.
TEST_F(KosCompilerTest, EveryComparatorRuns)
{
    // Pairs a script comparator with a C++ function that decides the same question. The expected
    // branch is computed from it, so a new comparator needs just one more entry in the table.
    struct Op {
        const char* symbol;
        // A plain function pointer, which works because the lambdas below capture nothing. The
        // first argument is the left operand, the script's a; swapping them would break the
        // ordering comparators.
        bool (*holds)(int32_t, int32_t);
    };
    // The doubled symbols work on bits, not on truth values. With 4 and 3, "&&" doesn't hold
    // because 4 & 3 is 0, although both operands are non-zero; with 3 and 5 it holds because 3 & 5
    // is 1. The forms with "!" hold exactly when the bit result is 0.
    const Op ops[] = {
        {"==", [](int32_t a, int32_t b) { return a == b; }},
        {"!=", [](int32_t a, int32_t b) { return a != b; }},
        {"<>", [](int32_t a, int32_t b) { return a != b; }},
        {"<", [](int32_t a, int32_t b) { return a < b; }},
        {"<=", [](int32_t a, int32_t b) { return a <= b; }},
        {">", [](int32_t a, int32_t b) { return a > b; }},
        {">=", [](int32_t a, int32_t b) { return a >= b; }},
        {"||", [](int32_t a, int32_t b) { return (a | b) != 0; }},
        {"!|", [](int32_t a, int32_t b) { return (a | b) == 0; }},
        {"&&", [](int32_t a, int32_t b) { return (a & b) != 0; }},
        {"!&", [](int32_t a, int32_t b) { return (a & b) == 0; }},
        {"^^", [](int32_t a, int32_t b) { return (a ^ b) != 0; }},
        {"!^", [](int32_t a, int32_t b) { return (a ^ b) == 0; }},
    };
    // Beyond below, equal and above, the pairs separate the bit comparators. {0, 0} is the one
    // pair for which "||" fails, {4, 3} has no bit in common, and {5, 5} makes the exclusive or 0
    // with non-zero operands. {-2, 1} needs a signed comparison: read as unsigned, -2 would be the
    // larger number.
    const int32_t pairs[][2] = {{0, 0}, {3, 5}, {5, 5}, {6, 5}, {4, 3}, {-2, 1}};
    for (const Op& op : ops) {
        SCOPED_TRACE(op.symbol);
        // The if form answers 1 or 2; the elseif form (after a first branch
        // that never holds) 3 or 4.
        const std::string source = std::string("dim a,int\ndim b,int\ndim r,int\nlabel start\n") + "if a," + op.symbol +
                                   ",b\nmov r,1\nelse\nmov r,2\nendif\nend r\nlabel second\nif a,==,12345\nmov r,0\n"
                                   "elseif a," + op.symbol + ",b\nmov r,3\nelse\nmov r,4\nendif\nend r\n";
        // Compiled once for each comparator and then run twice for each pair, with only the
        // variables changing in between.
        zu_tkos* k = compiled(source);
        ASSERT_NE(k, nullptr);
        for (const auto& p : pairs) {
            // The script never writes a or b, so the values set here still hold for the second run
            // below.
            setint(k, "a", p[0]);
            setint(k, "b", p[1]);
            // For "<" the pair 3 and 5 must give 1, and 5 and 5 must give 2.
            EXPECT_EQ(result(k, "start"), op.holds(p[0], p[1]) ? 1 : 2) << p[0] << "," << p[1];
            // The answers 3 and 4 differ from those of the first form, so a run that started at
            // the wrong label can't pass by chance. For "<" the pair 3 and 5 gives 3 here.
            EXPECT_EQ(result(k, "second"), op.holds(p[0], p[1]) ? 3 : 4) << p[0] << "," << p[1];
        }
        zu_kos_free(k);
    }
}

// Nested for and while loops with break and continue, both forms of for,
// and do/loopwhile.
TEST_F(KosCompilerTest, LoopsRun)
{
    // All loops run in a single pass, and each leaves its total in a variable of its own to be
    // checked afterwards. The script never sets plain, paren, sum or pairs, so the totals rely on
    // these being 0 after the compile; a second run would add to the old values. In contrast j is
    // set to 0 before each inner while, because otherwise it would keep the count from the
    // previous i.
    zu_tkos* k = compiled(
        "dim i,int\ndim j,int\ndim sum,int\ndim plain,int\ndim paren,int\ndim n,int\ndim pairs,int\n"
        "label start\n"
        // The plain form runs while the comparison does not hold: i = 0..9.
        "for i,0,>=,10,1\nadd plain,i\nnext\n"
        // The parenthesised form runs while it holds: i = 0..9 again.
        "for(i,0,<,10,1)\nadd paren,i\nnext\n"
        // Odd i only (continue), stop at 7 (break); an inner while counts j
        // up to i and leaves at 3.
        "for(i,0,<,100,1)\n"
        "  mov n,i\n  and n,1\n  if n,==,0\n    continue\n  endif\n"
        "  if i,>,7\n    break\n  endif\n"
        "  add sum,i\n"
        "  mov j,0\n"
        "  while j,<,i\n    add j,1\n    if j,==,3\n      break\n    endif\n    add pairs,1\n  wend\n"
        "next\n"
        // do/loopwhile runs once even when the condition fails at once.
        "mov n,100\ndo\nadd n,1\nloopwhile n,<,50\n"
        "end sum\n");
    ASSERT_NE(k, nullptr);
    // The even values are skipped by continue, and i = 9 breaks before the add, so 7 is the last
    // value counted and the sum is 16.
    EXPECT_EQ(result(k, "start"), 1 + 3 + 5 + 7);
    // 0 + 1 + ... + 9 is 45. One turn more would give 55 and one less 36, so the total fixes where
    // the loop stops. The parenthesised form has to reach the same total with the opposite
    // comparator.
    EXPECT_EQ(kos_int(k, "plain"), 45);
    EXPECT_EQ(kos_int(k, "paren"), 45);
    // i=1: j 1 (1 pair); i=3,5,7: j 1,2 then 3 breaks (2 pairs each).
    EXPECT_EQ(kos_int(k, "pairs"), 1 + 2 + 2 + 2);
    // The body raises n from 100 to 101 before the first test, and 101 < 50 then ends the loop. A
    // test at the top would have left 100.
    EXPECT_EQ(kos_int(k, "n"), 101);
    // break leaves without the step, so i keeps the 9 at which it left. continue must pass through
    // the step instead: i = 0 is even, and without the step the loop would stay at 0 forever.
    EXPECT_EQ(kos_int(k, "i"), 9);
    zu_kos_free(k);
}

// Select on an int and on a float selector, with a default, a case without
// a match and a nested select inside a case body.
TEST_F(KosCompilerTest, SelectRuns)
{
    // The inner select sits in the body of case 2 and, as the listing of nested selects shows,
    // reuses the register that holds the outer selector. That does no harm, because a finished
    // case body jumps to the end of the outer select and the outer value isn't compared again. The
    // float select has no default, so r is set to 0 first to make "no match" visible.
    zu_tkos* k = compiled(
        "dim v,int\ndim w,float\ndim r,int\ndim inner,int\n"
        "label ints\n"
        "select v\ncase 1\nmov r,10\ncase 2\nmov r,20\n"
        "  select inner\n  case 7\n  add r,7\n  default\n  add r,1\n  endselect\n"
        "case(3)\nmov r,30\ndefault\nmov r,99\nendselect\nend r\n"
        "label floats\n"
        "mov r,0\nselect w\ncase 0.5\nmov r,1\ncase 2.25\nmov r,2\nendselect\nend r\n");
    ASSERT_NE(k, nullptr);
    // v selects the outer case and inner the nested one; result is the value that "end r" must
    // return. inner matters only when v is 2.
    struct Case {
        int32_t v, inner, result;
    };
    // With v = 2 the body first sets r to 20, then the nested select adds 7 for inner = 7 or 1
    // through its own default, giving 27 and 21. 4 and -1 match no case and reach the outer
    // default, 99. v = 3 goes through the parenthesised case, mixed here with plain ones.
    for (const Case& c : {Case{1, 0, 10}, Case{2, 7, 27}, Case{2, 0, 21}, Case{3, 0, 30}, Case{4, 0, 99}, Case{-1, 0, 99}}) {
        setint(k, "v", c.v);
        setint(k, "inner", c.inner);
        EXPECT_EQ(result(k, "ints"), c.result) << c.v << " " << c.inner;
    }
    // Only the first element names its type; the others are converted to it. 0.5 and 2.25 have
    // exact binary forms, so comparing for equality is reliable. 1.0 matches neither case and
    // leaves r at 0.
    for (const auto& c : {std::pair<float, int32_t>{0.5f, 1}, {2.25f, 2}, {1.0f, 0}}) {
        setfloat(k, "w", c.first);
        EXPECT_EQ(result(k, "floats"), c.second) << c.first;
    }
    zu_kos_free(k);
}

// The selector's value type comes from the type finder: a float class
// variable, a float field and a negative float constant are all compared as
// floats, so 1.5 matches "case 1.5" and not "case 1".
TEST_F(KosCompilerTest, SelectTakesTheSelectorsType)
{
    // In each select the whole number comes first. If the selector were cut to an int, 1.5 would
    // become 1 and stop at "case 1" with r = 1, so a result of 2 proves that the fraction
    // survived. The negative constant works the same way with -1 and -1.5. Each part has its own
    // label and "end r", so the three can be run separately.
    zu_tkos* k = compiled(
        "type point,nothing\ndim px,int\ndim pf,float\nendtype\n"
        "class picker\ndim g,float\ndim p,void\ndim r,int\n"
        "label classvariable\n"
        "mov r,0\nselect g\ncase 1\nmov r,1\ncase 1.5\nmov r,2\nendselect\nend r\n"
        "label field\n"
        "mov r,0\nselect p.pf\ncase 1\nmov r,1\ncase 1.5\nmov r,2\nendselect\nend r\n"
        "label constant\n"
        "mov r,0\nselect -1.5\ncase -1\nmov r,1\ncase -1.5\nmov r,2\nendselect\nend r\n");
    ASSERT_NE(k, nullptr);
    const std::string listing = zu_kos_listingtext(k);
    // The class variable must be copied into the float selector register.
    EXPECT_NE(listing.find("mov $f127,g\n"), std::string::npos) << listing;
    // The search covers the whole listing, so none of the three selects may have used the int
    // selector register.
    EXPECT_EQ(listing.find("$d127"), std::string::npos) << listing;
    // Stands in for the script's type point and has to keep the same layout: an int first and then
    // a float, so pf lies 4 bytes in. Changing the fields in one place without the other would
    // make p.pf read the wrong memory.
    struct Point {
        int32_t px;
        float pf;
    } point{0, 1.5f};
    setfloat(k, "g", 1.5f);
    // p receives the raw address of the local struct, so point has to stay alive for as long as
    // the script is run. The cast goes through uintptr_t to give an integer of pointer size, which
    // is then widened to the slot.
    ptr_tkos.variable[kos_var(k, "p")].slot = uint64_t(reinterpret_cast<uintptr_t>(&point));
    EXPECT_EQ(result(k, "classvariable"), 2);
    EXPECT_EQ(result(k, "field"), 2);
    EXPECT_EQ(result(k, "constant"), 2);
    // The second round shows that "case 1" can be reached at all when the float really is 1.0.
    setfloat(k, "g", 1.0f);
    // p still points at the struct, so changing the field here is enough and the slot needn't be
    // set again. The constant isn't run a second time, as its value is fixed in the source.
    point.pf = 1.0f;
    EXPECT_EQ(result(k, "classvariable"), 1);
    EXPECT_EQ(result(k, "field"), 1);
    zu_kos_free(k);
}

// One to eight conditions combined left to right without precedence, in if
// and in elseif (plain and parenthesised).
TEST_F(KosCompilerTest, MultiConditionIfRuns)
{
    // The two labels cover different things. "eight" mixes and, or and xor in one if of the
    // maximum length; nine conditions are refused in the table above. "chain" puts several
    // conditions into each kind of branch, and its answer is the number of the branch that was
    // taken.
    zu_tkos* k = compiled(
        "dim a,int\ndim b,int\ndim c,int\ndim r,int\n"
        "label eight\n"
        "if a,==,1,and,b,==,2,and,c,==,3,or,a,==,9,and,b,>,0,xor,c,==,0,or,a,<,0,and,b,!=,b\n"
        "mov r,1\nelse\nmov r,0\nendif\nend r\n"
        "label chain\n"
        "if a,==,1,and,b,==,1\nmov r,1\n"
        "elseif a,==,2,or,b,==,2\nmov r,2\n"
        "elseif(a,==,3,and,b,==,3,and,c,==,3)\nmov r,3\n"
        "elseif c,==,4\nmov r,4\n"
        "else\nmov r,5\nendif\nend r\n");
    ASSERT_NE(k, nullptr);
    // Repeats the evaluation order of the script: one running value, changed by each condition in
    // turn, much as the compiled code does with $d127. Writing it as a single C++ expression would
    // be wrong, because there & binds tighter than ^ and ^ tighter than |.
    auto eight = [](int32_t a, int32_t b, int32_t c) {
        int32_t v = a == 1;
        v &= b == 2;
        v &= c == 3;
        v |= a == 9;
        v &= b > 0;
        v ^= c == 0;
        v |= a < 0;
        v &= 0;  // b != b never holds
        return v;
    };
    // The first branch that holds wins. a = 1 with b = 2 fails the first test and gives 2 through
    // b; three times 3 gives 3; a = 3, b = 3, c = 4 gives 4. No branch mixes and with or, so the
    // C++ operators group the conditions as the script does.
    auto chain = [](int32_t a, int32_t b, int32_t c) {
        if (a == 1 && b == 1) return 1;
        if (a == 2 || b == 2) return 2;
        if (a == 3 && b == 3 && c == 3) return 3;
        if (c == 4) return 4;
        return 5;
    };
    // Holds each constant that the conditions compare with, plus -1 for the test below zero. All
    // combinations make 343 triples, each run at both labels.
    const int32_t values[] = {0, 1, 2, 3, 4, 9, -1};
    for (int32_t a : values)
        for (int32_t b : values)
            for (int32_t c : values) {
                setint(k, "a", a);
                setint(k, "b", b);
                setint(k, "c", c);
                // An assertion, so that one wrong instruction reports the first triple that fails
                // and doesn't repeat itself for hundreds more.
                ASSERT_EQ(result(k, "eight"), eight(a, b, c)) << a << " " << b << " " << c;
                ASSERT_EQ(result(k, "chain"), chain(a, b, c)) << a << " " << b << " " << c;
            }
    zu_kos_free(k);
}
