/*
 * Holds a table of script snippets with the result expected from compiling each one. A row gives
 * its title, the source, the expected compact listing and the expected error report. Exactly one
 * result applies: a row that compiles has a listing and an empty report, and a row that fails has
 * a null listing and the report text. Listings end their code with "end 0", even for an empty
 * source, and table and data lines follow it. A change to the listing's format or to an error text
 * must be carried into these rows, odd spellings included.
 */
#include "zu_kossamples.h"

#include <iterator>

// Operands are the machine's registers ($d, $f, $a), numbers and names the
// snippet declares, so every row compiles on its own. A failing row's report
// shows the line as the compiler read it (comments gone, cut at a single
// colon); the reports of the end of the source show the line number one past
// the last line and an empty line.
const zu_kossample zu_kossamples[] = {
    // ---- the source pass ----------------------------------------------------------------
    {"empty source", "", "end 0\n", ""},
    {"blank and comment lines", "\n   \n; a comment\n// another\n/* and */\n# hash\n", "end 0\n", ""},
    {"comments inside lines", "mov $d1,2 ; the value\nmov /* a */ $d2,3 // end", "mov $d1,2\nmov $d2,3\nend 0\n", ""},
    {"colons split a line in order", "mov $d1,1 : mov $d2,2:mov $d3,3",
     "mov $d1,1\nmov $d2,2\nmov $d3,3\nend 0\n", ""},
    {"leading and trailing colons", ":mov $d1,1\nmov $d2,2:\nlabel here:", "mov $d1,1\nmov $d2,2\nlabel here\nend 0\n", ""},
    {"double colons never split", "conststring s,\"x\"\nclasstype k,t\nlabel k_go\ngoto k::go",
     "label k_go\ngoto const::k_go\nend 0\nstring s,0,\"x\"\n", ""},
    {"colons in quotes and comments", "datastring \"a:b\"\nmov $d1,1 ; c:d", "mov $d1,1\nend 0\nbytes 97,58,98,0*509\n", ""},
    {"keyword through a define", "define move,mov\nmove $d1,$d2", "mov $d1,$d2\nend 0\n", ""},
    {"unknown keyword", "mov $d1,1\nfrobnicate $d1", nullptr,
     "Error: Syntax error\nLine:2\nfrobnicate $d1\n"},
    {"expression statements wait for the statement analysis", "x = 5 * y", nullptr,
     "Error: Expressions and call forms are not supported yet\nLine:1\nx = 5 * y\n"
     "Error: Lexical expression error found\nLine:1\nx = 5 * y\n"},

    // ---- conditional compilation ---------------------------------------------------------------
    {"ifdef of a defined name", "define dbg,1\nifdef dbg\nmov $d1,1\nelsedef\nmov $d1,2\nenddef",
     "mov $d1,1\nend 0\n", ""},
    {"ifdef of an undefined name", "ifdef dbg\nmov $d1,1\nelsedef\nmov $d1,2\nenddef", "mov $d1,2\nend 0\n", ""},
    {"ifndef", "define a,1\nifndef a\nmov $d1,1\nenddef\nifndef b\nmov $d1,2\nenddef", "mov $d1,2\nend 0\n", ""},
    {"nested blocks inside a skipped block",
     "ifdef no\nifdef no2\nmov $d1,1\nenddef\nmov $d1,2\nelsedef\nmov $d1,3\nenddef\nmov $d1,4",
     "mov $d1,3\nmov $d1,4\nend 0\n", ""},
    {"elsedef inside a skip that began outside",
     "ifdef no\nifdef no2\nmov $d1,1\nelsedef\nmov $d1,2\nenddef\nenddef", "end 0\n", ""},
    {"malformed ifndef is reported inside a skip", "ifdef no\nifndef\nenddef", nullptr,
     "Error: 'ifndef', invalid argument\nLine:2\nifndef\n"},
    {"elsedef without a block", "elsedef", nullptr, "Error: elsedef without ifdef / ifndef\nLine:1\nelsedef\n"},
    {"enddef without a block", "enddef", nullptr, "Error: enddef without ifdef / ifndef\nLine:1\nenddef\n"},
    {"elsedef with an operand", "ifdef a\nelsedef 1", nullptr, "Error: 'elsedef', invalid argument\nLine:2\nelsedef 1\n"},
    {"enddef with an operand", "ifdef a\nenddef 1", nullptr, "Error: 'enddef', invalid argument\nLine:2\nenddef 1\n"},
    {"ifdef with two operands", "ifdef a,b", nullptr, "Error: 'ifdef', invalid argument\nLine:1\nifdef a,b\n"},
    {"ifdef with an unknown operator", "ifdef 1,=,1", nullptr, "Error: 'ifdef', invalid argument\nLine:1\nifdef 1,=,1\n"},
    {"ifdef comparisons",
     "define v,12\n"
     "ifdef V,==,12\nmov $d1,1\nenddef\nifdef abc,==,ABC\nmov $d1,2\nenddef\nifdef v,==,13\nmov $d1,99\nenddef\n"
     "ifdef v,!=,13\nmov $d1,3\nenddef\nifdef v,<>,12\nmov $d1,99\nenddef\n"
     "ifdef v,<,13\nmov $d1,4\nenddef\nifdef v,<,12\nmov $d1,99\nenddef\n"
     "ifdef v,<=,12\nmov $d1,5\nenddef\nifdef v,>,12\nmov $d1,99\nenddef\n"
     "ifdef v,>=,12\nmov $d1,6\nenddef\nifdef 2,||,0\nmov $d1,7\nenddef\nifdef 0,!|,0\nmov $d1,8\nenddef\n"
     "ifdef 6,&&,3\nmov $d1,9\nenddef\nifdef 4,&&,3\nmov $d1,99\nenddef\nifdef 4,!&,3\nmov $d1,10\nenddef\n"
     "ifdef 5,^^,5\nmov $d1,99\nenddef\nifdef 5,!^,5\nmov $d1,11\nenddef\nifdef 5,^^,4\nmov $d1,12\nenddef",
     "mov $d1,1\nmov $d1,2\nmov $d1,3\nmov $d1,4\nmov $d1,5\nmov $d1,6\nmov $d1,7\nmov $d1,8\nmov $d1,9\n"
     "mov $d1,10\nmov $d1,11\nmov $d1,12\nend 0\n",
     ""},
    {"unclosed conditional blocks are not reported", "ifdef a\nmov $d1,1", "end 0\n", ""},

    // ---- string blocks ----------------------------------------------------------------------------
    {"string block", "stringblock text\nab\nsay \"hi\"\nendstringblock\nmov $a1,text",
     "mov $a1,text\nend 0\nbyte text,0\nbytes 97,98,0*510,115,97,121,32,34,104,105,34,0*504\n", ""},
    {"string block lines are raw", "stringblock t\nx ; y\nifdef z\nendstringblock",
     "end 0\nbyte t,0\nbytes 120,32,59,32,121,0*507,105,102,100,101,102,32,122,0*505\n", ""},
    {"a string block line naming a define", "stringblock t\ntrue\nendstringblock", "end 0\nbyte t,0\nbytes 49,0*511\n",
     ""},
    {"nested string blocks are data", "stringblock t\nstringblock u\nendstringblock\nendstringblock",
     "end 0\nbyte t,0\n"
     "bytes 115,116,114,105,110,103,98,108,111,99,107,32,117,0*499,"
     "101,110,100,115,116,114,105,110,103,98,108,111,99,107,0*498\n",
     ""},
    {"endstringblock without a block", "endstringblock", nullptr,
     "Error: 'endstringblock', used without stringblock\nLine:1\nendstringblock\n"},
    {"stringblock without a name", "stringblock", nullptr, "Error: 'stringblock', invalid argument\nLine:1\nstringblock\n"},
    {"endstringblock with an operand", "stringblock t\nendstringblock x", nullptr,
     "Error: 'endstringblock', invalid argument\nLine:2\nendstringblock x\n"},

    // ---- the instructions ---------------------------------------------------------------------------
    {"every instruction",
     "pushreg 3\npopreg 3\nsetreg 1,$d2\nbreakpoint\ngetstackpointer $d1\npush $d1\npop $d1\npushstring $a1\n"
     "popstring\nget $d1,0\nput $d1,0\nmov $d1,$d2\nxchg $d1,$d2\nnot $d1\nor $d1,$d2\nand $d1,$d2\nxor $d1,$d2\n"
     "neg $d1\nadd $d1,1\nsub $d1,1\nmul $d1,2\ndiv $d1,2\nmod $d1,2\nabs $d1\nsqrt $f1\nsal $d1,1\nsar $d1,1\n"
     "label top\nifequ $d1,$d2,top\nifnotequ $d1,$d2,top\nifgreat $d1,$d2,top\nifgreatequ $d1,$d2,top\n"
     "iflow $d1,$d2,top\niflowequ $d1,$d2,top\nifor $d1,$d2,top\nifnotor $d1,$d2,top\nifand $d1,$d2,top\n"
     "ifnotand $d1,$d2,top\nifxor $d1,$d2,top\nifnotxor $d1,$d2,top\n"
     "peekint8 $d1,$a1\npeekuint8 $d1,$a1\npeekint16 $d1,$a1\npeekuint16 $d1,$a1\npeekint32 $d1,$a1\n"
     "peekuint32 $d1,$a1\npeekint64 $d1,$a1\npeekuint64 $d1,$a1\npeekfloat32 $f1,$a1\npeekfloat64 $f1,$a1\n"
     "peekint $d1,$a1\npeekfloat $f1,$a1\npeeklong $a2,$a1\npeekvoid $a2,$a1\n"
     "pokeint8 $a1,0,$d1\npokeint16 $a1,0,$d1\npokeint32 $a1,0,$d1\npokeint64 $a1,0,$d1\npokefloat32 $a1,0,$f1\n"
     "pokefloat64 $a1,0,$f1\npokeint $a1,0,$d1\npokefloat $a1,0,$f1\npokelong $a1,0,$a2\npokevoid $a1,0,$a2\n"
     "addressof $d1\ncasttoint $f1\ncasttofloat $d1\ncasttolong $d1\ncasttovoid $d1\nend $d1",
     "pushreg 3\npopreg 3\nsetreg 1,$d2\nbreakpoint\ngetstackpointer $d1\npush $d1\npop $d1\npushstring $a1\n"
     "popstring\nget $d1,0\nput $d1,0\nmov $d1,$d2\nxchg $d1,$d2\nnot $d1\nor $d1,$d2\nand $d1,$d2\nxor $d1,$d2\n"
     "neg $d1\nadd $d1,1\nsub $d1,1\nmul $d1,2\ndiv $d1,2\nmod $d1,2\nabs $d1,\nsqrt $f1,\nsal $d1,1\nsar $d1,1\n"
     "label top\nifequ $d1,$d2,const::top\nifnotequ $d1,$d2,const::top\nifgreat $d1,$d2,const::top\n"
     "ifgreatequ $d1,$d2,const::top\niflow $d1,$d2,const::top\niflowequ $d1,$d2,const::top\n"
     "ifor $d1,$d2,const::top\nifnotor $d1,$d2,const::top\nifand $d1,$d2,const::top\n"
     "ifnotand $d1,$d2,const::top\nifxor $d1,$d2,const::top\nifnotxor $d1,$d2,const::top\n"
     "peekint8 $d1,$a1\npeekuint8 $d1,$a1\npeekint16 $d1,$a1\npeekuint16 $d1,$a1\npeekint32 $d1,$a1\n"
     "peekuint32 $d1,$a1\npeekint64 $d1,$a1\npeekuint64 $d1,$a1\npeekfloat32 $f1,$a1\npeekfloat64 $f1,$a1\n"
     "peekint $d1,$a1\npeekfloat $f1,$a1\npeeklong $a2,$a1\npeekvoid $a2,$a1\n"
     "pokeint8 $a1,0,$d1\npokeint16 $a1,0,$d1\npokeint32 $a1,0,$d1\npokeint64 $a1,0,$d1\npokefloat32 $a1,0,$f1\n"
     "pokefloat64 $a1,0,$f1\npokeint $a1,0,$d1\npokefloat $a1,0,$f1\npokelong $a1,0,$a2\npokevoid $a1,0,$a2\n"
     "addressof $d1\ncasttoint $f1\ncasttofloat $d1\ncasttolong $d1\ncasttovoid $d1\nend $d1\nend 0\n",
     ""},
    {"parenthesised instruction waits for the statement analysis", "mov($d1,(2))", nullptr,
     "Error: Expressions and call forms are not supported yet\nLine:1\nmov($d1,(2))\n"
     "Error: Lexical expression error found\nLine:1\nmov($d1,(2))\n"},
    {"rem ignores its line", "rem anything, at all\nrem", "end 0\n", ""},
    {"nop drops its operands", "nop $d1,$d2", "nop\nend 0\n", ""},
    {"ret", "ret", "ret\nend 0\n", ""},
    {"return outside a function", "return $d1", "return $d1\nend 0\n", ""},
    {"return without its value", "return", nullptr, "Error: 'return', invalid argument\nLine:1\nreturn\n"},
    {"mov with one operand", "mov $d1", nullptr, "Error: 'mov', invalid argument\nLine:1\nmov $d1\n"},
    {"mov with three operands", "mov $d1,$d2,$d3", nullptr, "Error: 'mov', invalid argument\nLine:1\nmov $d1,$d2,$d3\n"},
    {"operand count without its comma", "mov ,$d1,$d2", nullptr, "Error: 'mov', invalid argument\nLine:1\nmov ,$d1,$d2\n"},
    {"abs takes one operand", "abs $d1,$d2", nullptr, "Error: 'abs', invalid argument\nLine:1\nabs $d1,$d2\n"},
    {"sqrt takes one operand", "sqrt", nullptr, "Error: 'sqrt', invalid argument\nLine:1\nsqrt\n"},
    {"goto a label above and below", "label up\ngoto up\ngosub const::down\nlabel down",
     "label up\ngoto const::up\ngosub const::down\nlabel down\nend 0\n", ""},
    {"goto a label below without const", "goto down\nlabel down", nullptr,
     "Error: Argument undefined: down\nLine:1\ngoto down\n"},
    {"goto without a label", "goto", nullptr, "Error: 'goto', label does not exist\nLine:1\ngoto\n"},
    {"gosub with two labels", "label a\ngosub a,a", nullptr, "Error: 'gosub', label does not exist\nLine:2\ngosub a,a\n"},
    {"undefined operand", "mov $d1,speed", nullptr, "Error: Argument undefined: speed\nLine:1\nmov $d1,speed\n"},
    {"every undefined operand is reported", "add left,right", nullptr,
     "Error: Argument undefined: left\nLine:1\nadd left,right\nError: Argument undefined: right\nLine:1\nadd left,right\n"},
    {"expression operand", "mov $d1,$d2+1", nullptr, "Error: Argument undefined: $d2+1\nLine:1\nmov $d1,$d2+1\n"},
    {"expression operand starting with a digit", "mov $d1,1+2", nullptr,
     "Error: Argument undefined: 1+2\nLine:1\nmov $d1,1+2\n"},
    {"expression operand through a define", "define step,$d2*2\nmov $d1,step", nullptr,
     "Error: Argument undefined: step\nLine:2\nmov $d1,step\n"},
    {"numbers, string texts and const names", "mov $d1,-5\nmov $f1,-.5\nmov $f1,2.5\nmov $d1,0x1F\npush \"string::a+b c\"\nmov $d1,const::a-b",
     "mov $d1,-5\nmov $f1,-.5\nmov $f1,2.5\nmov $d1,0x1F\npush string::\"a+b c\"\nmov $d1,a-b\nend 0\n", ""},
    {"const prefix is dropped", "mov $d1,const::later", "mov $d1,later\nend 0\n", ""},
    {"names the machine knows", "push this\nmov $a1,sizeof::int\nmov $d1,sizeof::int64\nmov $d1,sizeof::var\nmov $d1,sizeof::void\n"
     "mov $d1,true\nmov $a1,null\nmov $d1,sizeof::string",
     "push this\nmov $a1,4\nmov $d1,4\nmov $d1,8\nmov $d1,8\nmov $d1,1\nmov $a1,0\nmov $d1,512\nend 0\n", ""},
    {"callfunction", "label f\ncallfunction f\ncallfunction f,1,$d2,string::x",
     "label f\ncallfunction f\ncallfunction f,1,$d2,string::\"x\"\nend 0\n", ""},
    {"callfunction without a callee", "callfunction", nullptr,
     "Error: 'callfunction', fonction does not exist\nLine:1\ncallfunction\n"},
    {"callfunction with an undefined argument", "label f\ncallfunction f,$d1,nope", nullptr,
     "Error: 'callfunction' argument undefined: nope\nLine:2\ncallfunction f,$d1,nope\n"},
    {"callfunction with a comma before the callee", "callfunction ,$d1", nullptr,
     "Error: 'callfunction', ' ' not found\nLine:1\ncallfunction ,$d1\n"},
    {"callfunction with a blank between arguments", "label f\nlabel a$d1\ncallfunction f,\"a\" $d1", nullptr,
     "Error: 'callfunction', ',' not found\nLine:3\ncallfunction f,\"a\" $d1\n"},
    {"callkosfunction", "callkosfunction const::Other,const::Other::run,$d1",
     "callkosfunction Other,Other::run,$d1\nend 0\n", ""},
    {"callkosfunction with an undefined callee", "callkosfunction Other", nullptr,
     "Error: 'callfunction' argument undefined: Other\nLine:1\ncallkosfunction Other\n"},
    {"callkosfunction without a callee", "callkosfunction", nullptr,
     "Error: 'callkosfunction', fonction does not exist\nLine:1\ncallkosfunction\n"},
    {"callcfunction", "callcfunction const::zu_str_getsize,string::abc", "callcfunction zu_str_getsize,string::\"abc\"\nend 0\n",
     ""},
    {"callcfunction of an undeclared function", "callcfunction zu_str_getsize", nullptr,
     "Error: 'callcfunction', function not found.\nLine:1\ncallcfunction zu_str_getsize\n"},
    {"callcfunction without a callee", "callcfunction", nullptr,
     "Error: 'callcfunction', fonction_name not found\nLine:1\ncallcfunction\n"},
    {"callcfunction with a blank between arguments", "callcfunction \"const::f\" $d1", nullptr,
     "Error: 'callcfunction', ',' not found\nLine:1\ncallcfunction \"const::f\" $d1\n"},

    // ---- defines and constants --------------------------------------------------------------------------
    {"a define stores its expanded value", "define max,10\ndefine limit,max\nundefine max\nmov $d1,limit",
     "mov $d1,10\nend 0\n", ""},
    {"defines inside defines", "define a,b\ndefine b,c\ndefine c,$d7\nmov a,1", "mov $d7,1\nend 0\n", ""},
    {"define twice", "define max,10\ndefine max,10", nullptr, "Error: 'define', define_name error\nLine:2\ndefine max,10\n"},
    {"define with one operand", "define max", nullptr, "Error: 'define', invalid argument\nLine:1\ndefine max\n"},
    {"define of a register name", "define $d1,2", nullptr, "Error: 'define', define_name error\nLine:1\ndefine $d1,2\n"},
    {"undefine of no define", "undefine max", nullptr, "Error: 'undefine', define_name not defined\nLine:1\nundefine max\n"},
    {"undefine with two operands", "undefine a,b", nullptr, "Error: 'undefine', invalid argument\nLine:1\nundefine a,b\n"},
    {"a define naming itself", "define a,a\nmov $d1,a", nullptr,
     "Error: Too many substitutions, name expansion stopped: a\nLine:2\nmov $d1,a\n"},
    {"const names", "const c,int\nconst f,float\nconst p,string\nmov $d1,c\nmov $f1,f\nmov $a1,p",
     "mov $d1,c\nmov $f1,f\nmov $a1,p\nend 0\n", ""},
    {"const twice", "const c,int\nconst c,float", nullptr, "Error: 'const', const_name error\nLine:2\nconst c,float\n"},
    {"const of a define", "define c,1\nconst c,int", nullptr, "Error: 'const', const_name allready defined\nLine:2\nconst c,int\n"},
    {"const of an unknown type", "const c,double", nullptr, "Error: 'const', const_type invalid\nLine:1\nconst c,double\n"},
    {"const with one operand", "const c", nullptr, "Error: 'const', invalid argument\nLine:1\nconst c\n"},

    // ---- enumerations ---------------------------------------------------------------------------------
    {"enum numbering", "enum 5\ndim a,1\ndim b,2\ndim d,1\nendenum\nmov $d1,a\nmov $d1,b\nmov $d1,d",
     "mov $d1,5\nmov $d1,6\nmov $d1,8\nend 0\n", ""},
    {"enum offsets by size", "enum 0\ndim x,4\ndim y,8\ndim z,2\nendenum\nmov $d1,z", "mov $d1,12\nend 0\n", ""},
    {"enum start through a define", "define base,100\nenum base\ndim a,sizeof::int\ndim b,1\nendenum\nmov $d1,b",
     "mov $d1,104\nend 0\n", ""},
    {"endenum without enum", "endenum", nullptr, "Error: 'endenum', used without 'enum'\nLine:1\nendenum\n"},
    {"enum inside enum", "enum 0\nenum 1", nullptr, "Error: 'enum', can not be used in an 'enum'\nLine:2\nenum 1\nError: 'enum' used without 'endenum'\nLine:3\n\n"},
    {"enum without a value", "enum", nullptr, "Error: 'enum', invalid argument\nLine:1\nenum\n"},
    {"endenum with an operand", "enum 0\nendenum 1", nullptr, "Error: 'endenum', invalid argument\nLine:2\nendenum 1\nError: 'enum' used without 'endenum'\nLine:3\n\n"},
    {"enum member with a type for a size", "enum 0\ndim a,int", nullptr,
     "Error: 'dim', invalid argument 2, must be a valid type.\nLine:2\ndim a,int\nError: 'enum' used without 'endenum'\nLine:3\n\n"},
    {"enum member named twice", "enum 0\ndim a,1\ndim a,1", nullptr, "Error: 'dim', name error\nLine:3\ndim a,1\nError: 'enum' used without 'endenum'\nLine:4\n\n"},
    {"enum left open", "enum 0\ndim a,1", nullptr, "Error: 'enum' used without 'endenum'\nLine:3\n\n"},

    // ---- types ----------------------------------------------------------------------------------------
    {"type fields and offsets",
     "type point,nothing\ndim px,int\ndim py,int\nendtype\nmov $d1,sizeof::point\nmov $d1,py\nmov $d1,$a1.py\n"
     "mov $f1,$a1.px",
     "mov $d1,8\nmov $d1,4\nmov $d1,$a1.4.int\nmov $f1,$a1.0.int\nend 0\n", ""},
    {"field kinds and sizes",
     "type rec,nothing\ndim a,int\ndim b,int8\ndim c,string\ndim d,float\ndim e,void\ndim f,uint16\ndim g,int64\n"
     "dim h,float64\ndim i,1\ndim j,3\ndim k,6\nendtype\n"
     "mov $d1,sizeof::rec\nmov $d1,sizeof::a\nmov $d1,sizeof::b\nmov $d1,sizeof::c\n"
     "mov $d1,$a1.a\nmov $d1,$a1.b\nmov $a2,$a1.c\nmov $f1,$a1.d\nmov $a2,$a1.e\nmov $d1,$a1.f\nmov $d1,$a1.g\n"
     "mov $f1,$a1.h\nmov $d1,$a1.i\nmov $d1,$a1.j\nmov $d1,$a1.k",
     "mov $d1,557\nmov $d1,4\nmov $d1,1\nmov $d1,512\n"
     "mov $d1,$a1.0.int\nmov $d1,$a1.4.int8\nmov $a2,$a1.5.longvoid\nmov $f1,$a1.517.float\n"
     "mov $a2,$a1.521.longvoid\nmov $d1,$a1.529.uint16\nmov $d1,$a1.531.int64\nmov $f1,$a1.539.float64\n"
     "mov $d1,$a1.547.uint8\nmov $d1,$a1.548.uint16\nmov $d1,$a1.551.int\nend 0\n",
     ""},
    {"an empty type has size 8", "type empty,nothing\nendtype\nmov $d1,sizeof::empty", "mov $d1,8\nend 0\n", ""},
    {"a type with a parent",
     "type point,nothing\ndim px,int\ndim py,int\nendtype\ntype p3,point\ndim pz,int\nendtype\n"
     "mov $d1,sizeof::p3\nmov $d1,sizeof::p3_@parent\nmov $d1,pz\nmov $a2,$a1.p3_@parent",
     "mov $d1,12\nmov $d1,8\nmov $d1,8\nmov $a2,$a1.0.longvoid\nend 0\n", ""},
    {"an embedded type field", "type point,nothing\ndim px,int\nendtype\ntype seg,nothing\ndim a,point\nendtype\nmov $a2,$a1.a",
     "mov $a2,$a1.0.longvoid\nend 0\n", ""},
    {"typedef", "typedef handle\nmov $d1,sizeof::handle", "mov $d1,8\nend 0\n", ""},
    {"const of a declared type", "typedef handle\nconst h,handle\nmov $a1,h", "mov $a1,h\nend 0\n", ""},
    {"typedef inside a type", "type t,nothing\ntypedef handle", nullptr,
     "Error: 'typedef', can not be used in an other 'type'.\nLine:2\ntypedef handle\nError: 'type' used without 'endtype'\nLine:3\n"},
    {"type inside a type", "type t,nothing\ntype u,nothing", nullptr,
     "Error: 'type', can not be used in an other 'type'.\nLine:2\ntype u,nothing\nError: 'type' used without 'endtype'\nLine:3\n"},
    {"type of an unknown parent", "type t,nobody", nullptr, "Error: 'type', inherited_name error\nLine:1\ntype t,nobody\nError: 'type' used without 'endtype'\nLine:2\n"},
    {"type named like a register", "type $d1,nothing", nullptr, "Error: 'type', type_name error\nLine:1\ntype $d1,nothing\n"},
    {"type with one operand", "type t", nullptr, "Error: 'type', invalid argument\nLine:1\ntype t\n"},
    {"endtype without type", "endtype", nullptr, "Error: 'endtype', used without 'type'.\nLine:1\nendtype\n"},
    {"endtype with an operand", "type t,nothing\nendtype 1", nullptr, "Error: 'endtype', invalid argument\nLine:2\nendtype 1\nError: 'type' used without 'endtype'\nLine:3\n"},
    {"typedef twice", "typedef h\ntypedef h", nullptr, "Error: 'typedef', type_name error\nLine:2\ntypedef h\n"},
    {"typedef with two operands", "typedef a,b", nullptr, "Error: 'typedef', invalid argument\nLine:1\ntypedef a,b\n"},
    {"field of an unknown type", "type t,nothing\ndim a,double", nullptr,
     "Error: 'dim', invalid argument 2, must be a valid type.\nLine:2\ndim a,double\nError: 'type' used without 'endtype'\nLine:3\n"},
    {"field names are global", "type t,nothing\ndim a,int\nendtype\ntype u,nothing\ndim a,int", nullptr,
     "Error: 'dim', name error.\nLine:5\ndim a,int\nError: 'type' used without 'endtype'\nLine:6\n"},
    {"type left open", "type t,nothing\ndim a,int", nullptr, "Error: 'type' used without 'endtype'\nLine:3\n"},

    // ---- templates, the class name, inclusion -------------------------------------------------------------
    {"template bodies are not compiled", "template twice,x\nadd x,x\nendtemplate\nmov $d1,1", "mov $d1,1\nend 0\n", ""},
    {"template without its end", "mov $d1,1\ntemplate t,x\nadd x,x", nullptr,
     "Error: 'template', 'endtemplate' instruction missing\nLine:3\ntemplate t,x\n"},
    {"template with one operand", "template t", nullptr, "Error: 'template', invalid argument\nLine:1\ntemplate t\n"},
    {"endtemplate with an operand", "template t,x\nendtemplate x", nullptr,
     "Error: 'endtemplate', invalid argument\nLine:2\nendtemplate x\n"},
    {"endtemplate without template", "endtemplate", nullptr,
     "Error: 'endtemplate', 'template' instruction missing\nLine:1\nendtemplate\n"},
    {"use of a template waits for the calls", "template t,x\nadd x,x\nendtemplate\nt $d1", nullptr,
     "Error: 't', calls of templates and declared functions are not supported yet\nLine:4\nt $d1\n"},
    {"class", "class enemy\nmov $a1,enemy::self\nmov $a2,classname", "mov $a1,this\nmov $a2,enemy\nend 0\n", ""},
    {"class twice", "class enemy\nclass enemy", nullptr, "Error: 'class', class allready defined.\nLine:2\nclass enemy\n"},
    {"class without a name", "class", nullptr, "Error: 'class', invalid argument\nLine:1\nclass\n"},
    {"include and import", "include \"other.kos\"\nimport kestrunezu", "end 0\n", ""},
    {"include without a file", "include", nullptr, "Error: 'include', invalid argument\nLine:1\ninclude\n"},
    {"import with two modules", "import a,b", nullptr, "Error: 'import', invalid argument\nLine:1\nimport a,b\n"},

    // ---- class types and braces ---------------------------------------------------------------------------
    {"class type prefix", "classtype player,playerobj\nuseclass pl,player\nlabel player_jump\ngoto player::jump",
     "label player_jump\ngoto const::player_jump\nend 0\n", ""},
    {"useclass before classtype", "useclass pl,enemy", nullptr, "Error: 'useclass', classtype not found\nLine:1\nuseclass pl,enemy\n"},
    {"classtype with one operand", "classtype k", nullptr, "Error: 'classtype', invalid argument\nLine:1\nclasstype k\n"},
    {"useclass with one operand", "classtype k,t\nuseclass v", nullptr, "Error: 'useclass', invalid argument\nLine:2\nuseclass v\n"},
    {"braces", "{\nmov $d1,1\n{\n}\n}", "mov $d1,1\nend 0\n", ""},
    {"closing brace first", "}", nullptr, "Error: '}', without '{'\nLine:1\n}\n"},
    {"brace with an operand", "{ x", nullptr, "Error: '{', invalid argument\nLine:1\n{ x\n"},
    {"closing brace with an operand", "{\n} x", nullptr, "Error: }', invalid argument\nLine:2\n} x\nError: '{' used without '}'\nLine:3\n\n"},
    {"brace left open", "{\n{\n}", nullptr, "Error: '{' used without '}'\nLine:4\n\n"},

    // ---- labels and data ------------------------------------------------------------------------------------
    {"label after three instructions", "nop\nnop\nnop\nlabel here\ndataint 1\ngoto here",
     "nop\nnop\nnop\nlabel here\ngoto const::here\nend 0\nwords 1\n", ""},
    {"label twice", "label a\nlabel a", nullptr, "Error: 'label', label_name error\nLine:2\nlabel a\n"},
    {"label named like a register", "label $d1", nullptr, "Error: 'label', label_name error\nLine:1\nlabel $d1\n"},
    {"label named like a keyword", "label mov", nullptr, "Error: 'label', label_name error\nLine:1\nlabel mov\n"},
    {"label named like a data name", "labeldata t\nlabel t", nullptr, "Error: 'label', label_name error\nLine:2\nlabel t\n"},
    {"label through a define", "define entry,start\nlabel entry\ngoto start", "label start\ngoto const::start\nend 0\n", ""},
    {"label with two names", "label a,b", nullptr, "Error: 'label', invalid argument\nLine:1\nlabel a,b\n"},
    {"data cells", "labeldata t\ndataint 1,2,3\ndatafloat 1.5\ndatalong -1\ndatavoid 0x10\ndataint 0b101,-7",
     "end 0\nword t,0\nwords 1,2,3,1069547520,-1,16,5,-7\n", ""},
    {"data through defines", "define n,42\nlabeldata t\ndataint n,sizeof::int", "end 0\nword t,0\nwords 42,4\n", ""},
    {"dataint without a value", "labeldata t\ndataint", "end 0\nword t,0\n", ""},
    {"dataint with a blank between values", "dataint \"1\" 2", nullptr,
     "Error: 'dataint', invalid argument\nLine:1\ndataint \"1\" 2\n"},
    {"datafloat with a comma first", "datafloat ,1.5", nullptr, "Error: 'datafloat', invalid argument\nLine:1\ndatafloat ,1.5\n"},
    {"two data names", "labeldata a\ndataint 1\nlabeldata b\ndataint 2,3", "end 0\nword a,0\nword b,1\nwords 1,2,3\n", ""},
    {"labeldata twice", "labeldata a\nlabeldata a", nullptr, "Error: 'labeldata', data_name error\nLine:2\nlabeldata a\n"},
    {"labeldata without a name", "labeldata", nullptr, "Error: 'labeldata', invalid argument\nLine:1\nlabeldata\n"},
    {"conststring", "conststring a,\"abc\"\nconststring b,\"de, f\"\nmov $a1,b",
     "mov $a1,b\nend 0\nstring a,0,\"abc\"\nstring b,4,\"de, f\"\n", ""},
    {"conststring with one operand", "conststring a", nullptr, "Error: 'conststring', invalid argument\nLine:1\nconststring a\n"},
    {"conststring twice", "conststring a,x\nconststring a,y", nullptr,
     "Error: 'conststring', string_name error\nLine:2\nconststring a,y\n"},
    {"byte data", "labeldatabyte b\ndatabyte 1,2,300,-1\nlabeldatabyte c\ndatabyte 0x41",
     "end 0\nbyte b,0\nbyte c,4\nbytes 1,2,44,255,65\n", ""},
    {"databyte with a blank between values", "databyte \"1\" 2", nullptr,
     "Error: 'databyte', invalid argument\nLine:1\ndatabyte \"1\" 2\n"},
    {"labeldatabyte twice", "labeldatabyte a\nlabeldatabyte a", nullptr,
     "Error: 'labeldatabyte', data_name error\nLine:2\nlabeldatabyte a\n"},
    {"datastring", "labeldatabyte s\ndatastring \"hi\"\ndatastring string::Yo",
     "end 0\nbyte s,0\nbytes 104,105,0*510,89,111,0*510\n", ""},
    {"datastring with two texts", "datastring a,b", nullptr, "Error: 'datastring', invalid argument\nLine:1\ndatastring a,b\n"},
    {"resetlinecounter", "resetlinecounter 100\nmov $d1", nullptr, "Error: 'mov', invalid argument\nLine:101\nmov $d1\n"},
    {"resetlinecounter to 0", "nop\nnop\nresetlinecounter 0\nmov $d1", nullptr, "Error: 'mov', invalid argument\nLine:1\nmov $d1\n"},
    {"resetlinecounter without a number", "resetlinecounter", nullptr,
     "Error: 'resetlinecounter', invalid argument\nLine:1\nresetlinecounter\n"},
    {"groups", "group a\ngroup b\nmov $d1,1\nendgroup\nendgroup", "mov $d1,1\nend 0\n", ""},
    {"endgroup before group", "endgroup", nullptr, "Error: 'endgroup', without 'group'\nLine:1\nendgroup\n"},
    {"endgroup twice", "group a\nendgroup\nendgroup", nullptr, "Error: 'endgroup', without 'group'\nLine:3\nendgroup\n"},
    {"group without a name", "group", nullptr, "Error: 'group', invalid argument\nLine:1\ngroup\n"},
    {"endgroup with an operand", "group a\nendgroup a", nullptr, "Error: 'endgroup', invalid argument\nLine:2\nendgroup a\nError: 'group' used without 'endgroup'\nLine:3\n\n"},
    {"group left open", "group a\nmov $d1,1", nullptr, "Error: 'group' used without 'endgroup'\nLine:3\n\n"},

    // ---- class variables --------------------------------------------------------------------------------------
    {"class variables", "class hero\ndim lives,int\ndim speed,float\ndim target,void\ndim name,string\n"
     "mov lives,3\nmov speed,1.5\nmov $a1,name",
     "dim hero::lives,int\ndim hero::speed,float\ndim hero::target,void\nmov lives,3\nmov speed,1.5\nmov $a1,name\n"
     "end 0\nstring name,0,\"\"\n",
     ""},
    {"class variable named twice", "class hero\ndim lives,int\ndim lives,float", nullptr,
     "Error: 'dim', name error.\nLine:3\ndim lives,float\n"},
    {"class variable of an unknown type", "dim x,double", nullptr,
     "Error: 'dim', invalid argument 2, must be a valid type.\nLine:1\ndim x,double\n"},
    {"dim with one operand", "dim x", nullptr, "Error: 'dim', invalid argument.\nLine:1\ndim x\n"},

    // ---- label folding ---------------------------------------------------------------------------------------------
    {"generated labels fold into the first", "label label@0\nlabel label@1\nnop\ngoto label@1\ngoto label@0",
     "label label@0\nnop\ngoto const::label@0\ngoto const::label@0\nend 0\n", ""},
    {"unnamed generated labels go, others stay", "label label@4\nlabel keep\nlabel label@5\nnop\ngoto label@5",
     "label keep\nlabel label@5\nnop\ngoto const::label@5\nend 0\n", ""},
    {"undefined generated label", "nop\ngoto const::label@7", nullptr, "Error: Label undefined: label@7\nLine:2\n"},
};

// The count is taken from the initializers at compile time, so a new row needs no change here. It
// has to be computed in this file: the array's length is known only where its rows are, and
// std::size does not compile on an array declared without a bound. A const at namespace scope is
// private to its file unless an extern declaration comes first, so the array and this count depend
// on the included header to be visible to other files.
const size_t zu_kosnbsample = std::size(zu_kossamples);
