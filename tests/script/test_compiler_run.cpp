// Programs with functions, expressions, templates, member calls and native
// calls, compiled and run in the script machine; the exact reports of the
// function directives and of the calls.
#include "kos_compilerutil.h"

namespace {

// Ends every line with a newline, the last one too, so expected reports must also end in "\n"; no
// lines at all give an empty string.
std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// start takes its argument from $d0. For n up to 1 the jump is not taken and 1 is returned; above
// that, r and n must both survive the inner call, because "mul r,n" runs after it. With n = 3, the
// inner call gives 2 and the multiplication gives 6.
constexpr const char* kFactorial =
    "class fact\n"
    "declarefunction int,factorial,int,n\n"
    "dim result,int\n"
    "dim x,int\n"
    "label start\n"
    "    mov x,$d0\n"
    "    result = factorial(x)\n"
    "    end result\n"
    "function factorial,n\n"
    "    dim r,int\n"
    "    ifgreat n,1,const::factorial_more\n"
    "    return 1\n"
    "label factorial_more\n"
    "    r = factorial(n - 1)\n"
    "    mul r,n\n"
    "    return r\n"
    "endfunction\n";

// Native side of the script function of the same name. It takes no C++ parameters: the script's
// argument is fetched by its index, 0 being the first, and the return value goes back into the
// calling expression.
int32_t triple()
{
    int32_t v = 0;
    zu_kos_getargumentint(0, &v);
    return 3 * v;
}

}  // namespace

TEST_F(KosCompilerTest, RecursiveFactorialThroughFunctionFrames)
{
    zu_tkos* k = zu_kos_compiletext(kFactorial);
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    // One compiled class serves all four runs, so state left behind by one would meet the next. 0
    // and 1 both take the direct "return 1" path, and 10 stays within int32_t, which holds
    // factorials up to 12.
    for (const auto& [n, expected] : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 1}, {5, 120}, {10, 3628800}}) {
        kos_run(k, "start", n);
        EXPECT_EQ(kos_int(k, "result"), expected) << n;
        // The frame gives back every register and stack entry it took.
        EXPECT_EQ(ptr_tkos.datadepth, 0);
    }
    // A correct program must compile without any warning as well, since warnings land in the same
    // lines as errors.
    EXPECT_TRUE(kos_lines().empty()) << joined(kos_lines());
    zu_kos_free(k);
}

TEST_F(KosCompilerTest, FunctionFrameLines)
{
    // Two int parameters and no locals: the entry and the exit of the frame.
    zu_tkos* k = zu_kos_compiletext(
        "declarefunction int,f,int,a,int,b\nfunction f,a,b\nadd a,b\nreturn a\nendfunction\n");
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    // a lives in $d64 and b in $d65. Both registers are saved before the arguments are read, so
    // the arguments lie below two saved entries: b, pushed last, at depth 2 and a at depth 3.
    // "return a" puts the value in register 0 and jumps to the shared exit, which restores the
    // registers in reverse order and then drops the two arguments with "pop 0".
    EXPECT_EQ(zu_kos_listingtext(k),
              "label f\npush $d65\npush $d64\nget $d65,2\nget $d64,3\nadd $d64,$d65\nsetreg 0,$d64\n"
              "goto const::f@end\nlabel f@end\npop $d64\npop $d65\npop 0\npop 0\nret\nend 0\n");
    zu_kos_free(k);
    // The banks advance independently; a string local takes an address
    // register and a string of the string stack.
    k = zu_kos_compiletext("declarefunction nothing,g,int,i,float,v,int,j\nfunction g,i,v,j\n"
                           "dim s,string\ndim w,float\nmov w,v\nadd i,j\npokeint8 s,0,i\nendfunction\n");
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    // Three saved registers now lie above the arguments, so the depths start at 3, with the last
    // parameter j. The int parameters i and j use $d64 and $d65, while v takes $f64 and the local
    // w the next float register, $f65. The string is released before its address register is
    // restored. Without a return there is neither a setreg nor a goto before the exit label.
    EXPECT_EQ(zu_kos_listingtext(k),
              "label g\npush $d65\npush $f64\npush $d64\nget $d65,3\nget $f64,4\nget $d64,5\n"
              "push $a64\npushstring $a64\npush $f65\nmov $f65,$f64\nadd $d64,$d65\npokeint8 $a64,0,$d64\n"
              "label g@end\npopstring\npop $f65\npop $a64\npop $d64\npop $f64\npop $d65\npop 0\npop 0\npop 0\nret\n"
              "end 0\n");
    zu_kos_free(k);
}

TEST_F(KosCompilerTest, ExpressionsWithCallsRun)
{
    const char* source =
        "class calc\n"
        "declarefunction int,sq,int,v\n"
        "declarefunction float,halve,float,v\n"
        "declarefunction nothing,bump,nothing\n"
        "dim out,int\n"
        "dim fl,float\n"
        "dim a,int\n"
        "dim hits,int\n"
        "label start\n"
        "    a = 3\n"
        "    out = 1 + sq(a + 1) * 2 - sq(2)\n"  // ((1 + 16) * 2) - 4 left to right
        "    fl = halve(5) + 0.25\n"
        "    bump\n"
        "    bump()\n"
        "    end out\n"
        "function sq,v\n"
        "    mul v,v\n"
        "    return v\n"
        "endfunction\n"
        "function halve,v\n"
        "    div v,2\n"
        "    return v\n"
        "endfunction\n"
        "function bump\n"
        "    add hits,1\n"
        "endfunction\n";
    zu_tkos* k = zu_kos_compiletext(source);
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    kos_run(k, "start");
    // Multiplication first would give 1 + 32 - 4 = 29, so 30 holds the compiler to plain left to
    // right order, also across the calls.
    EXPECT_EQ(kos_int(k, "out"), 30);
    // The 5 must reach halve as a float: 2.5 + 0.25 is 2.75, while a whole-number division would
    // end at 2.25.
    EXPECT_FLOAT_EQ(kos_float(k, "fl"), 2.75f);
    // A function without parameters can be called with or without parentheses, and each form adds
    // one hit.
    EXPECT_EQ(kos_int(k, "hits"), 2);
    EXPECT_EQ(ptr_tkos.datadepth, 0);
    zu_kos_free(k);
}

TEST_F(KosCompilerTest, TemplatesExpandAtTheirUse)
{
    const char* source =
        "class tpl\n"
        "dim total,int\n"
        "dim other,int\n"
        "dim otherx,int\n"
        "template addtwice,v,w\n"
        "    add v,w\n"
        "    add v,w\n"
        "endtemplate\n"
        "template bump,$v\n"
        "    add $v,1\n"
        "    add $vx,10\n"
        "endtemplate\n"
        "label start\n"
        "    mov total,1\n"
        "    addtwice total,3\n"
        "    addtwice other,total\n"
        "    bump other\n"
        "    end total\n";
    zu_tkos* k = zu_kos_compiletext(source);
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    // A parameter without "$" is replaced as a whole word only, one with "$"
    // inside longer words too.
    EXPECT_NE(zu_kos_listingtext(k).find("add other,1\nadd otherx,10\n"), std::string::npos);
    kos_run(k, "start");
    // addtwice adds 3 to 1 twice, which gives 7. The second use then adds that 7 twice to other
    // for 14, and bump raises it to 15. The 10 goes to otherx, because "$vx" becomes that name
    // once $v is replaced by other.
    EXPECT_EQ(kos_int(k, "total"), 7);
    EXPECT_EQ(kos_int(k, "other"), 15);
    EXPECT_EQ(kos_int(k, "otherx"), 10);
    zu_kos_free(k);
}

// useclass ties the variable c to the class type counter, so c->add(7) calls counter_add with the
// value of c as self and 7 as amount. The functions are declared under the class type's name, an
// underscore and the member's name.
TEST_F(KosCompilerTest, MemberCallThroughAClassType)
{
    const char* source =
        "class game\n"
        "classtype counter,counterobj\n"
        "declarefunction int,counter_add,int,self,int,amount\n"
        "declarefunction int,counter_twice,int,self\n"
        "dim c,int\n"
        "dim total,int\n"
        "useclass c,counter\n"
        "label start\n"
        "    mov c,5\n"
        "    total = c->add(7)\n"
        "    total += c->twice()\n"
        "    end total\n"
        "function counter_add,self,amount\n"
        "    add self,amount\n"
        "    return self\n"
        "endfunction\n"
        "function counter_twice,self\n"
        "    mul self,2\n"
        "    return self\n"
        "endfunction\n";
    zu_tkos* k = zu_kos_compiletext(source);
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    kos_run(k, "start");
    // self is a copy: add returns 5 + 7 = 12 but leaves c at 5, so twice returns 10 and the sum is
    // 22. Had c been changed to 12, the sum would be 36.
    EXPECT_EQ(kos_int(k, "total"), 22);
    zu_kos_free(k);
}

TEST_F(KosCompilerTest, NativeCallsWithTypeCheckedArguments)
{
    const char* source =
        "class nat\n"
        "declareexternfunction int,triple,int,v\n"
        "dim out,int\n"
        "dim a,int\n"
        "label start\n"
        "    mov a,4\n"
        "    out = triple(a + 1) + 1\n"
        "    end out\n";
    zu_tkos* k = zu_kos_compiletext(source);
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    // A native call saves no temporaries.
    EXPECT_EQ(zu_kos_listingtext(k).find("pushreg"), std::string::npos);
    // The declaration in the source gives the compiler only the name and the types. The C++
    // function is bound to the compiled class here, under the same name, and this has to happen
    // before the run.
    ASSERT_EQ(zu_kos_registerintfunction(k, "triple", &triple), 0);
    kos_run(k, "start");
    // The argument expression is worked out first: a + 1 is 5, triple makes it 15, and the final 1
    // gives 16.
    EXPECT_EQ(kos_int(k, "out"), 16);
    zu_kos_free(k);
}

TEST_F(KosCompilerTest, ReportsOfDeclarationsDefinitionsAndCalls)
{
    // Each source must fail with exactly this report, so a further or missing message fails the
    // row too. Lines count from 1. A function still open at the end of the source is reported one
    // line past the last, with an empty source line, hence the closing "\n\n". A refused
    // "endfunction 1" does not close its function, so that row carries both reports.
    struct Row {
        const char* name;
        const char* source;
        const char* report;
    } rows[] = {
        {"declaration without a name", "declarefunction int", "Error: 'declarefunction', invalid argument\nLine:1\ndeclarefunction int\n"},
        {"name already a label", "label f\ndeclarekosfunction int,f", "Error: 'declarekosfunction', function_name error\nLine:2\ndeclarekosfunction int,f\n"},
        {"extern declared twice", "declareexternfunction int,f\ndeclareexternfunction int,f",
         "Error: 'declareexternfunction', function_name error\nLine:2\ndeclareexternfunction int,f\n"},
        {"bad return type", "declarekosexternfunction quux,f",
         "Error: 'declarekosexternfunction', invalid returntype error\nLine:1\ndeclarekosexternfunction quux,f\n"},
        {"nothing after a parameter", "declarefunction int,f,int,a,nothing",
         "Error: 'declarefunction', param typeerror\nLine:1\ndeclarefunction int,f,int,a,nothing\n"},
        {"parameter without a name", "declarefunction int,f,int",
         "Error: 'declarefunction', param name not present error\nLine:1\ndeclarefunction int,f,int\n"},
        {"bad parameter type", "declarefunction int,f,quux,a",
         "Error: 'declarefunction', param type not valid.\nLine:1\ndeclarefunction int,f,quux,a\n"},
        {"definition with too many names", "declarefunction int,f,int,a,int,b\nfunction f,a,b,c",
         "Error: 'function', invalid argument\nLine:2\nfunction f,a,b,c\n"},
        {"definition not declared", "function g", "Error: 'function', function not declared.\nLine:1\nfunction g\n"},
        {"function inside a function", "declarefunction int,f,nothing\nfunction f\nfunction f",
         "Error: 'function', can not be used in a function\nLine:3\nfunction f\n"
         "Error: 'function' used without 'endfunction'\nLine:4\n\n"},
        {"endfunction alone", "endfunction", "Error: 'endfunction', with no starting 'function'.\nLine:1\nendfunction\n"},
        {"endfunction with an operand", "declarefunction int,f,nothing\nfunction f\nendfunction 1",
         "Error: 'endfunction', invalid argument.\nLine:3\nendfunction 1\n"
         "Error: 'function' used without 'endfunction'\nLine:4\n\n"},
        {"definition left open", "declarefunction int,f,nothing\nfunction f",
         "Error: 'function' used without 'endfunction'\nLine:3\n\n"},
        {"dim after return", "declarefunction int,f,nothing\nfunction f\nreturn 1\ndim x,int",
         "Error: 'dim', must be used at the begining of a function.\nLine:4\ndim x,int\n"
         "Error: 'function' used without 'endfunction'\nLine:5\n\n"},
        {"call with a wrong count", "declarefunction int,f,int,a\nf 1,2",
         "Error: 'autofunction_name', invalid argument\nLine:2\nf 1,2\n"},
        {"undefined arguments, each reported", "declareexternfunction int,f,int,a,int,b\nf what,who",
         "Error: Argument undefined: what\nLine:2\nf what,who\nError: Argument undefined: who\nLine:2\nf what,who\n"},
        {"argument of another type", "type ta,nothing\ndim ta_x,int\nendtype\ntype tb,nothing\ndim tb_x,int\nendtype\n"
                                      "dim va,ta\ndeclareexternfunction int,f,tb,v\nf va",
         "Error: Argument type instruction does not match.\nLine:9\nf va\n"},
        {"template argument count", "template t,a,b\nadd a,b\nendtemplate\nt 1",
         "Error: 'autofunction_name', template argument error\nLine:4\nt 1\n"},
        {"template using itself", "template t,a\nt a\nendtemplate\nt 1",
         "Error: 'autofunction_name', template used by itself without end\nLine:4\nt 1\n"},
        {"not a function", "zork 1", "Error: Syntax error\nLine:1\nzork 1\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from a fresh engine with no old messages; otherwise declarations such
        // as f, used in many rows, and earlier reports could carry over into the next one.
        zu_test_resetall();
        zu_kos_install();
        host::debugClear();
        EXPECT_EQ(zu_kos_compiletext(row.source), nullptr);
        EXPECT_EQ(joined(kos_lines()), row.report);
    }
}

// A label may not take the name of a class variable: the variable would
// read the label's index from then on. Other names stay free.
TEST_F(KosCompilerTest, ALabelNamedLikeAClassVariableIsRefused)
{
    const std::pair<const char*, const char*> rows[] = {
        {"class named first", "class c\ndim frame,int\nlabel frame\nend frame"},
        {"class with a temporary name", "dim other,int\ndim frame,int\nlabel frame\nend frame"},
        {"float variable", "class c\ndim level,float\nlabel level\nend 0"},
    };
    for (const auto& [name, source] : rows) {
        SCOPED_TRACE(name);
        zu_test_resetall();
        zu_kos_install();
        host::debugClear();
        EXPECT_EQ(zu_kos_compiletext(source), nullptr);
        const std::vector<std::string> lines = kos_lines();
        // The three entries read below must exist. More may follow, as only the first report is
        // checked here.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "Error: 'label', label_name error");
        EXPECT_EQ(lines[1], "Line:3");
        // rfind with position 0 can match only at the start, so this tests for a prefix; the
        // label's name differs between the rows.
        EXPECT_EQ(lines[2].rfind("label ", 0), 0u);
    }
    // A label beside the variable runs and reads it.
    zu_test_resetall();
    zu_kos_install();
    zu_tkos* k = zu_kos_compiletext("class c\ndim frame,int\nlabel draw\nmov frame,$d0\nend frame");
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    // The 17 arrives in $d0, is moved into frame and comes back through "end frame".
    EXPECT_EQ(kos_run(k, "draw", 17), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 17);
    zu_kos_free(k);
}

TEST_F(KosCompilerTest, UnusedLocalIsAWarningOnly)
{
    zu_tkos* k = zu_kos_compiletext("declarefunction int,f,int,a\nfunction f,a\ndim spare,int\nreturn a\nendfunction\n");
    ASSERT_NE(k, nullptr);
    // The warning carries the line of endfunction, 5, and not that of the dim, because whether a
    // local is used is settled only when the function closes.
    EXPECT_EQ(joined(kos_lines()),
              "Warning: 'endfunction', local variable not used: spare.\nLine:5\nendfunction\n");
    zu_kos_free(k);
}

// Symbols count from 0 in "x = a + (b*2)": number 2 is a. The whole parenthesised part is
// expression 4, and it is copied without its parentheses, so byte 1 of buf2 is the asterisk of
// "b*2".
TEST_F(KosCompilerTest, ScriptsReadSymbolsThroughTheTwins)
{
    const char* source =
        "class reader\n"
        "declareexternfunction int,zu_kos_lexicalgetsymbol,void,out,string,line,int,n\n"
        "declareexternfunction int,zu_kos_lexicalgetexpression,void,out,string,line,int,n\n"
        "dim buf,string\n"
        "dim buf2,string\n"
        "dim r,int\n"
        "dim r2,int\n"
        "dim c1,int\n"
        "dim c2,int\n"
        "conststring src,\"x = a + (b*2)\"\n"
        "label start\n"
        "    r = zu_kos_lexicalgetsymbol(buf, src, 2)\n"
        "    r2 = zu_kos_lexicalgetexpression(buf2, src, 4)\n"
        "    peekuint8 buf,0\n"
        "    mov c1,$d0\n"
        "    peekuint8 buf2,1\n"
        "    mov c2,$d0\n"
        "    end r\n";
    zu_tkos* k = zu_kos_compiletext(source);
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    // The script module's twins are registered with the class.
    zu_kos_ginstall(k);
    // $d0 starts at 99, so the 0 expected in r cannot be that starting value passed on.
    kos_run(k, "start", 99);
    EXPECT_EQ(kos_int(k, "r"), 0);
    EXPECT_EQ(kos_int(k, "r2"), 0);
    EXPECT_EQ(kos_int(k, "c1"), 'a');
    EXPECT_EQ(kos_int(k, "c2"), '*');
    zu_kos_free(k);
}
