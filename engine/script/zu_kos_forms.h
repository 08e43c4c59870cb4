// The forms of the script machine's plain loop (the shortcuts described in
// zu_kos_internal.h): one list, in the order of their numbers, from which
// both the form numbers (ZU_KOS_FORM_<FORM> and ZU_KOS_NBFORM,
// zu_kos_internal.h) and the loop's table of labels (zu_kos_exec.cpp) are
// made, so that the two cannot drift apart. A form is chosen whenever a class
// is bound and is never stored; the choice relies on the order within each
// group, as its comment says.
//
// X(FORM, label): the form ZU_KOS_FORM_<FORM>, run from the loop's label.
// Form 0 leaves the instruction to its execute routine.
#pragma once

#define ZU_KOS_FORMS(X)                                                                             \
    X(NONE, routine)                                                                                \
    X(MOVIV, moviv)                                                                                 \
    X(MOVIC, movic)                                                                                 \
    X(ADDIV, addiv)                                                                                 \
    X(ADDIC, addic)                                                                                 \
    X(SUBIV, subiv)                                                                                 \
    X(SUBIC, subic)                                                                                 \
    X(MULIV, muliv)                                                                                 \
    X(MULIC, mulic)                                                                                 \
    X(ANDIV, andiv)                                                                                 \
    X(ANDIC, andic)                                                                                 \
    X(ORIV, oriv)                                                                                   \
    X(ORIC, oric)                                                                                   \
    X(XORIV, xoriv)                                                                                 \
    X(XORIC, xoric)                                                                                 \
    X(MOVFV, movfv)                                                                                 \
    X(MOVFC, movfc)                                                                                 \
    X(ADDFV, addfv)                                                                                 \
    X(ADDFC, addfc)                                                                                 \
    X(SUBFV, subfv)                                                                                 \
    X(SUBFC, subfc)                                                                                 \
    X(MULFV, mulfv)                                                                                 \
    X(MULFC, mulfc)                                                                                 \
    X(IFEQUIV, ifequiv)                                                                             \
    X(IFEQUIC, ifequic)                                                                             \
    X(IFNOTEQUIV, ifnotequiv)                                                                       \
    X(IFNOTEQUIC, ifnotequic)                                                                       \
    X(IFGREATIV, ifgreativ)                                                                         \
    X(IFGREATIC, ifgreatic)                                                                         \
    X(IFGREATEQUIV, ifgreatequiv)                                                                   \
    X(IFGREATEQUIC, ifgreatequic)                                                                   \
    X(IFLOWIV, iflowiv)                                                                             \
    X(IFLOWIC, iflowic)                                                                             \
    X(IFLOWEQUIV, iflowequiv)                                                                       \
    X(IFLOWEQUIC, iflowequic)                                                                       \
    X(GOTO, jumpto)                                                                                 \
    X(NOP, nop)                                                                                     \
    X(PUSHIV, pushiv)                 /* push of an int variable */                                 \
    X(PUSHP, pushp)                   /* push of another plain operand */                           \
    X(POPV, popv)                     /* pop into a variable */                                     \
    X(POPC, popc)                     /* pop into a constant: the entry is dropped */               \
    X(GETVV, getvv)                   /* get into a variable, the depth from an int variable */     \
    X(GETVC, getvc)                   /* the depth a constant */                                    \
    X(PUSHREG, pushreg)                                                                             \
    X(POPREG, popreg)                                                                               \
    X(SETREGIV, setregiv)             /* setreg from an int variable */                             \
    X(SETREGFV, setregfv)             /* from a float variable */                                   \
    X(SETREGC, setregc)               /* from a constant */                                         \
    X(CALLFUNCTION, callfunction)                                                                   \
    X(RET, ret)                                                                                     \
    /* A conditional jump followed by a goto: the two run as one dispatch                           \
       (the goto counted and its target checked as when it runs alone). In                          \
       the order of the conditional forms above. */                                                 \
    X(IFEQUIV_GOTO, ifequivgoto)                                                                    \
    X(IFEQUIC_GOTO, ifequicgoto)                                                                    \
    X(IFNOTEQUIV_GOTO, ifnotequivgoto)                                                              \
    X(IFNOTEQUIC_GOTO, ifnotequicgoto)                                                              \
    X(IFGREATIV_GOTO, ifgreativgoto)                                                                \
    X(IFGREATIC_GOTO, ifgreaticgoto)                                                                \
    X(IFGREATEQUIV_GOTO, ifgreatequivgoto)                                                          \
    X(IFGREATEQUIC_GOTO, ifgreatequicgoto)                                                          \
    X(IFLOWIV_GOTO, iflowivgoto)                                                                    \
    X(IFLOWIC_GOTO, iflowicgoto)                                                                    \
    X(IFLOWEQUIV_GOTO, iflowequivgoto)                                                              \
    X(IFLOWEQUIC_GOTO, iflowequicgoto)                                                              \
    /* Memory walks: an address variable advanced by a constant, a float                            \
       stored through an address variable (the same store routine). */                              \
    X(ADDAC, addac)                                                                                 \
    X(POKEFLOAT32, pokefloat32)                                                                     \
    /* A move or an operation followed by a goto (a loop's last statement and                       \
       its jump back): one dispatch, as the conditional jumps above. In the                         \
       order of the forms MOVIV to MULFC. */                                                        \
    X(MOVIV_GOTO, movivgoto)                                                                        \
    X(MOVIC_GOTO, movicgoto)                                                                        \
    X(ADDIV_GOTO, addivgoto)                                                                        \
    X(ADDIC_GOTO, addicgoto)                                                                        \
    X(SUBIV_GOTO, subivgoto)                                                                        \
    X(SUBIC_GOTO, subicgoto)                                                                        \
    X(MULIV_GOTO, mulivgoto)                                                                        \
    X(MULIC_GOTO, mulicgoto)                                                                        \
    X(ANDIV_GOTO, andivgoto)                                                                        \
    X(ANDIC_GOTO, andicgoto)                                                                        \
    X(ORIV_GOTO, orivgoto)                                                                          \
    X(ORIC_GOTO, oricgoto)                                                                          \
    X(XORIV_GOTO, xorivgoto)                                                                        \
    X(XORIC_GOTO, xoricgoto)                                                                        \
    X(MOVFV_GOTO, movfvgoto)                                                                        \
    X(MOVFC_GOTO, movfcgoto)                                                                        \
    X(ADDFV_GOTO, addfvgoto)                                                                        \
    X(ADDFC_GOTO, addfcgoto)                                                                        \
    X(SUBFV_GOTO, subfvgoto)                                                                        \
    X(SUBFC_GOTO, subfcgoto)                                                                        \
    X(MULFV_GOTO, mulfvgoto)                                                                        \
    X(MULFC_GOTO, mulfcgoto)                                                                        \
    /* A for loop's step: an int variable advanced by a constant, then its                          \
       test joined with the goto behind it (the forms IFEQUIV_GOTO to                               \
       IFLOWEQUIC_GOTO, in their order): three instructions, one dispatch. */                       \
    X(ADDIC_IFEQUIV_GOTO, stepequivgoto)                                                            \
    X(ADDIC_IFEQUIC_GOTO, stepequicgoto)                                                            \
    X(ADDIC_IFNOTEQUIV_GOTO, stepnotequivgoto)                                                      \
    X(ADDIC_IFNOTEQUIC_GOTO, stepnotequicgoto)                                                      \
    X(ADDIC_IFGREATIV_GOTO, stepgreativgoto)                                                        \
    X(ADDIC_IFGREATIC_GOTO, stepgreaticgoto)                                                        \
    X(ADDIC_IFGREATEQUIV_GOTO, stepgreatequivgoto)                                                  \
    X(ADDIC_IFGREATEQUIC_GOTO, stepgreatequicgoto)                                                  \
    X(ADDIC_IFLOWIV_GOTO, steplowivgoto)                                                            \
    X(ADDIC_IFLOWIC_GOTO, steplowicgoto)                                                            \
    X(ADDIC_IFLOWEQUIV_GOTO, steplowequivgoto)                                                      \
    X(ADDIC_IFLOWEQUIC_GOTO, steplowequicgoto)                                                      \
    /* An expression's operand copied into a variable, then that variable                           \
       advanced by a constant: the value stored once. */                                            \
    X(MOVIV_ADDIC, movivaddic)                                                                      \
    X(MOVIV_SUBIC, movivsubic)                                                                      \
    X(MOVFV_ADDFC, movfvaddfc)        /* the same with floats */                                    \
    X(MOVFV_MULFC, movfvmulfc)                                                                      \
    /* A function's result and its jump to the function's end. */                                   \
    X(SETREGIV_GOTO, setregivgoto)                                                                  \
    /* Runs of the call path, in one dispatch; jump holds the run's length                          \
       from this instruction (each instruction of a run takes the form of the                       \
       rest of the run, so a jump into the middle of one still joins). An                           \
       instruction of the run that its own shortcut would leave to its routine                      \
       ends the run there: the instructions before it are done and counted,                         \
       and the routine runs it. */                                                                  \
    X(FRAME, frame)                   /* pushes and gets (a function's prologue) */                 \
    X(PUSHREGCALL, pushregcall)       /* pushregs, then the callfunction behind them */             \
    X(POPREGRUN, popregrun)           /* two popregs or more */                                     \
    X(POPRET, popret)                 /* pops, then the ret behind them */                          \
    /* A call into a function that starts with a frame run: the call and the                        \
       run in one dispatch, their room checked at once (the last instruction                        \
       of a PUSHREGCALL run takes it too). Its jump holds the return index                          \
       (its own index + 1); the target is its record `to`. */                                       \
    X(CALLFRAME, callframe)                                                                         \
    /* A frame run of int variables only: pushes of int variables and gets                          \
       into int variables from a constant depth (a function's int arguments                         \
       and locals); CALLFRAME enters it alike. */                                                   \
    X(FRAMEINT, frameint)                                                                           \
    /* A POPRET run whose pops go into int variables or constants only. */                          \
    X(POPRETINT, popretint)                                                                         \
    /* CALLFRAME into a FRAMEINT run. */                                                            \
    X(CALLFRAMEINT, callframeint)                                                                   \
    /* CALLFRAMEINT of one argument, an int variable (a recursive int                               \
       function's call): no operand count or kind read at run time. */                              \
    X(CALLFRAMEINT1, callframeint1)                                                                 \
    /* CALLFRAMEINT1 into a run that starts by saving an int variable and                           \
       fetching the argument into one (a push, then a get of depth 1): the                          \
       argument goes from the call to that variable without reading back                            \
       the entry just written. */                                                                   \
    X(CALLFRAMEARG, callframearg)
