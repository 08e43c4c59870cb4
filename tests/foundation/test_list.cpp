// Intrusive lists: link rewiring and the list invariants.
#include <string>
#include <vector>

#include "zu_list.h"
#include "zu_testfixture.h"

namespace {

// Records carrying a node, as the callers of the list embed it.
struct Item {
    char name;
    zu_tlist node;
};

class ListTest : public ZuTest {
protected:
    Item a{'a', {}}, b{'b', {}}, c{'c', {}}, d{'d', {}};
    zu_tlist* head = nullptr;

    void SetUp() override
    {
        ZuTest::SetUp();
        for (Item* it : {&a, &b, &c, &d}) {
            // Garbage links: the adding operations must overwrite both.
            it->node.last = reinterpret_cast<zu_tlist*>(0x10);
            it->node.next = reinterpret_cast<zu_tlist*>(0x20);
            zu_list_setpointer(&it->node, it);
        }
    }

    // Walks the list from the head, checking every back link, and spells it.
    std::string order() const
    {
        std::string s;
        const zu_tlist* prev = nullptr;
        for (const zu_tlist* n = head; n; n = zu_list_getnext(n)) {
            EXPECT_EQ(zu_list_getlast(n), prev) << "back link of " << s.size();
            s += static_cast<const Item*>(zu_list_getpointer(n))->name;
            prev = n;
            if (s.size() > 8) break;  // a cycle
        }
        return s;
    }
};

}  // namespace

TEST_F(ListTest, AddPushesAtTheFront)
{
    zu_list_init(&head);
    zu_list_add(&head, &a.node);
    EXPECT_EQ(head, &a.node);
    EXPECT_EQ(a.node.last, nullptr);
    EXPECT_EQ(a.node.next, nullptr);
    zu_list_add(&head, &b.node);
    zu_list_add(&head, &c.node);
    EXPECT_EQ(order(), "cba");
    EXPECT_EQ(zu_list_getpointer(head), &c);
}

TEST_F(ListTest, AddLastInsertsBefore)
{
    zu_list_add(&head, &a.node);
    zu_list_add(&head, &b.node);  // b a
    // Before the first node: the head changes.
    zu_list_addlast(&head, &b.node, &c.node);
    EXPECT_EQ(head, &c.node);
    EXPECT_EQ(order(), "cba");
    // Before any other node: the head stays.
    zu_list_addlast(&head, &a.node, &d.node);
    EXPECT_EQ(head, &c.node);
    EXPECT_EQ(order(), "cbda");
}

TEST_F(ListTest, AddNextInsertsAfter)
{
    zu_list_add(&head, &a.node);
    zu_list_addnext(&a.node, &b.node);  // after the final node
    EXPECT_EQ(b.node.next, nullptr);
    EXPECT_EQ(order(), "ab");
    zu_list_addnext(&a.node, &c.node);  // in the middle
    EXPECT_EQ(order(), "acb");
    EXPECT_EQ(head, &a.node);
}

TEST_F(ListTest, DeleteFirstMiddleFinalAndOnly)
{
    zu_list_add(&head, &a.node);
    zu_list_addnext(&a.node, &b.node);
    zu_list_addnext(&b.node, &c.node);
    zu_list_addnext(&c.node, &d.node);  // a b c d

    zu_list_delete(&head, &b.node);  // middle
    EXPECT_EQ(order(), "acd");
    // The removed node still shows its old neighbours.
    EXPECT_EQ(zu_list_getlast(&b.node), &a.node);
    EXPECT_EQ(zu_list_getnext(&b.node), &c.node);

    zu_list_delete(&head, &a.node);  // first: the second becomes the head
    EXPECT_EQ(head, &c.node);
    EXPECT_EQ(c.node.last, nullptr);
    EXPECT_EQ(order(), "cd");

    zu_list_delete(&head, &d.node);  // final
    EXPECT_EQ(order(), "c");
    EXPECT_EQ(c.node.next, nullptr);

    zu_list_delete(&head, &c.node);  // only
    EXPECT_EQ(head, nullptr);

    // A deleted node goes back in at once without clearing.
    zu_list_add(&head, &b.node);
    zu_list_addlast(&head, &b.node, &a.node);
    EXPECT_EQ(order(), "ab");
}

TEST_F(ListTest, NullArgumentsChangeNothing)
{
    zu_list_add(&head, &a.node);
    zu_list_init(nullptr);
    zu_list_add(nullptr, &b.node);
    zu_list_add(&head, nullptr);
    zu_list_addlast(nullptr, &a.node, &b.node);
    zu_list_addlast(&head, nullptr, &b.node);
    zu_list_addlast(&head, &a.node, nullptr);
    zu_list_addnext(nullptr, &b.node);
    zu_list_addnext(&a.node, nullptr);
    zu_list_delete(nullptr, &a.node);
    zu_list_delete(&head, nullptr);
    zu_list_setpointer(nullptr, &b);
    EXPECT_EQ(order(), "a");
    EXPECT_EQ(zu_list_getpointer(nullptr), nullptr);
    EXPECT_EQ(zu_list_getlast(nullptr), nullptr);
    EXPECT_EQ(zu_list_getnext(nullptr), nullptr);
    // init empties the head but leaves the nodes alone.
    zu_list_init(&head);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(zu_list_getpointer(&a.node), &a);
}
