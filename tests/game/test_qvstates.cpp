// States, the state machine and the state factory: the order of InitState,
// UpdateState, EndState and the deletions across switches, and the factory's
// lookup by name.
#include <string>
#include <vector>

#include "QVState.h"
#include "QVStateFactory.h"
#include "QVStateMachine.h"
#include "qvtest_fixture.h"
#include "zu_singleton.h"

namespace {

std::vector<std::string> g_qvStateLog;

// A state that writes every call into the log, under its name.
class QVLogState : public QVState {
public:
    explicit QVLogState(std::string name = "S") : m_name(std::move(name)) {}
    ~QVLogState() override { g_qvStateLog.push_back("~" + m_name); }
    void InitState() override { g_qvStateLog.push_back(m_name + ".init"); }
    void UpdateState() override { g_qvStateLog.push_back(m_name + ".update"); }
    void EndState() override { g_qvStateLog.push_back(m_name + ".end"); }
    std::string m_name;
};

class QVNamedA : public QVLogState {
public:
    QVNamedA() : QVLogState("A") {}
};
class QVNamedB : public QVLogState {
public:
    QVNamedB() : QVLogState("B") {}
};

std::string qvStateJoin(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

class QVStateTest : public QVTest {
protected:
    void SetUp() override
    {
        QVTest::SetUp();
        g_qvStateLog.clear();
    }
};

struct QVMachineCase {
    const char* name;
    // Steps: "A".."D" queue a new state of that name, "prev" queues the
    // previous state again, "u" updates.
    std::vector<std::string> steps;
    const char* log;       // the calls and deletions, in order
    const char* current;   // the names left in the slots ("" for none)
    const char* previous;
    const char* pending;
    const char* teardown;  // what the machine's destructor deletes, in order
};

const char* qvStateName(QVState* s) { return s ? static_cast<QVLogState*>(s)->m_name.c_str() : ""; }

TEST_F(QVStateTest, MachineSwitchesOnlyInUpdate)
{
    const QVMachineCase cases[] = {
        // A then B: A lives on as the previous state; B starts on the frame it
        // becomes current.
        {"A then B", {"A", "u", "u", "B", "u"},
         "A.init A.update A.update A.end B.init B.update", "B", "A", "", "~B ~A"},
        // The previous state queued again comes back without being deleted.
        {"previous again", {"A", "u", "B", "u", "prev", "u"},
         "A.init A.update A.end B.init B.update B.end A.init A.update", "A", "B", "", "~A ~B"},
        // Two ChangeState before one update: the first never runs.
        {"two at once", {"A", "B", "u"}, "~A B.init B.update", "B", "", "", "~B"},
        // A third switch deletes the state before the previous one, before
        // the current one ends.
        {"third switch", {"A", "u", "B", "u", "C", "u"},
         "A.init A.update A.end B.init B.update ~A B.end C.init C.update", "C", "B", "", "~C ~B"},
        // Nothing queued: the update runs nothing.
        {"empty", {"u", "u"}, "", "", "", "", ""},
        // The destructor deletes current, previous and pending, no EndState.
        {"pending at the end", {"A", "u", "B", "u", "C"},
         "A.init A.update A.end B.init B.update", "B", "A", "C", "~B ~A ~C"},
    };
    for (const QVMachineCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_qvStateLog.clear();
        auto* machine = new QVStateMachine;
        for (const std::string& step : c.steps) {
            if (step == "u")
                EXPECT_EQ(machine->Update(), 1);
            else if (step == "prev")
                machine->ChangeState(machine->GetPreviousState());
            else
                machine->ChangeState(new QVLogState(step));
        }
        EXPECT_EQ(qvStateJoin(g_qvStateLog), c.log);
        EXPECT_STREQ(qvStateName(machine->GetCurrentState()), c.current);
        EXPECT_STREQ(qvStateName(machine->GetPreviousState()), c.previous);
        EXPECT_STREQ(qvStateName(machine->GetPendingState()), c.pending);
        if (machine->GetCurrentState()) {
            EXPECT_EQ(machine->GetCurrentState()->GetMachine(), machine);
        }
        g_qvStateLog.clear();
        delete machine;
        EXPECT_EQ(qvStateJoin(g_qvStateLog), c.teardown);
    }
}

// The factory: names without regard to case, the first of two entries of one
// name, null for an unknown name; each call makes a new state.
TEST_F(QVStateTest, FactoryMakesStatesByName)
{
    QVStateFactory* factory = zu_singleton<QVStateFactory>::getinstance();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->RegisterObject<QVNamedA>("SetName"), 1);
    EXPECT_EQ(factory->RegisterObject<QVNamedB>("Summary"), 1);
    EXPECT_EQ(factory->RegisterObject<QVNamedB>("setname"), 1);

    struct Row {
        const char* name;
        const char* made;  // "" for null
    } rows[] = {{"SetName", "A"}, {"SETNAME", "A"}, {"summary", "B"}, {"Summar", ""}, {"", ""}, {"Options", ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QVState* s = factory->GetState(r.name);
        EXPECT_STREQ(qvStateName(s), r.made);
        EXPECT_TRUE(s == nullptr || s->GetMachine() == nullptr);
        delete s;
    }
    EXPECT_EQ(factory->GetState(nullptr), nullptr);
    QVState* a = factory->GetState("SetName");
    QVState* b = factory->GetState("SetName");
    EXPECT_NE(a, b);
    delete a;
    delete b;
    // The reset deletes the factory (and its entries).
    zu_test_resetall();
    EXPECT_EQ(zu_singleton<QVStateFactory>::getinstanceifexists(), nullptr);
}

}  // namespace
