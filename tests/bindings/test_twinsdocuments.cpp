// Scripts calling the toolkit's twins of text documents, fonts and the field
// editor: answers and by-reference results are the plain functions', null
// documents and buffers are refused with the toolkit's source.
#include <string>

#include "twins_testutil.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_mem.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_winboxfont.h"

namespace {

using TwinsDocuments = TwinTest;

// The script builds and queries a document, then C++ puts the same question to the plain function
// and compares the answers.
TEST_F(TwinsDocuments, DocumentsThroughTheirTwins)
{
    zu_kosbuilder b("Documents");
    b.dimvoid("doc").dimvoid("copy").dimvoid("text").dimint("user").dimint("bitmap").dimint("lines");
    b.dimint("column").dimint("line").dimint("same").dimvoid("buffer").dimint("size");
    b.label("go");
    b.op("callcfunction", {"zu_winbox_texteditornew"}).op("mov", {"doc", "$a0"});
    b.op("callcfunction", {"zu_winbox_texteditorinsertline", "doc", "string::first", "7", "-1", "-1"});
    b.op("callcfunction", {"zu_winbox_texteditorinsertline", "doc", "string::second", "9", "-1", "-1"});
    b.op("callcfunction", {"zu_winbox_texteditorgetnbline", "doc"}).op("mov", {"lines", "$d0"});
    b.op("callcfunction", {"zu_winbox_texteditorgetline", "doc", "text", "user", "bitmap", "1"});
    // No document is passed: the startup cursor belongs to the toolkit, column first and line
    // second.
    b.op("callcfunction", {"zu_winbox_texteditorsetstartupcursor", "4", "2"});
    b.op("callcfunction", {"zu_winbox_texteditorgetstartupcursor", "column", "line"});
    b.op("callcfunction", {"zu_winbox_texteditorcopy", "doc"}).op("mov", {"copy", "$a0"});
    // The comparison answers 0 when the documents are equal, so same is expected to be 0.
    b.op("callcfunction", {"zu_winbox_texteditorcmp", "doc", "copy"}).op("mov", {"same", "$d0"});
    b.op("callcfunction", {"zu_winbox_texteditorconverttobuffer", "doc", "buffer", "size"});
    b.op("end", {"0"});
    // The literal 0 stands for a null document, and the refused call's $d0 becomes the script's
    // own result.
    b.label("nulldoc").op("callcfunction", {"zu_winbox_texteditorgetnbline", "0"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    auto* doc = static_cast<zu_ttexteditor*>(voidof(k, "doc"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(intof(k, "lines"), 2);
    char* second = nullptr;
    zu_winbox_texteditorgetline(doc, &second, nullptr, nullptr, 1);
    // Both calls give the same address, so the text is the document's own string and not a copy.
    // It has to be read before the document is freed.
    EXPECT_EQ(voidof(k, "text"), static_cast<void*>(second));
    EXPECT_STREQ(static_cast<char*>(voidof(k, "text")), "second");
    EXPECT_EQ(intof(k, "user"), 9);
    EXPECT_EQ(intof(k, "bitmap"), -1);
    EXPECT_EQ(intof(k, "column"), 4);
    EXPECT_EQ(intof(k, "line"), 2);
    EXPECT_EQ(intof(k, "same"), 0);
    // Each line is followed by a newline, the last one included: 5 + 1 for first and 6 + 1 for
    // second make 13.
    EXPECT_EQ(intof(k, "size"), 13);
    EXPECT_EQ(std::string(static_cast<char*>(voidof(k, "buffer")), 13), "first\nsecond\n");
    EXPECT_EQ(run(k, "nulldoc"), 0);
    EXPECT_TRUE(refused("zu_winbox"));
    // The converted buffer and the copied document belong to the caller, so each is released
    // separately from doc.
    zu_mem_deallocdebug(voidof(k, "buffer"), "test", __LINE__);
    zu_winbox_texteditorfree(static_cast<zu_ttexteditor*>(voidof(k, "copy")));
    zu_winbox_texteditorfree(doc);
    zu_kos_free(k);
}

TEST_F(TwinsDocuments, FontsAndTheFieldEditorThroughTheirTwins)
{
    zu_kosbuilder b("Fonts");
    b.dimvoid("sheet").dimint("font").dimint("width").dimint("missing").dimvoid("field");
    b.label("go");
    // At 8 by 8 pixels a character, the sheet of 128 by 48 holds 16 columns and 6 rows.
    b.op("callcfunction", {"zu_bitmap_create", "string::sheet", "128", "48", "8"}).op("mov", {"sheet", "$a0"});
    b.op("callcfunction", {"zu_winbox_insertfont", "sheet", "8", "8", "0"}).op("mov", {"font", "$d0"});
    b.op("callcfunction", {"zu_winbox_getfonttextsize", "font", "string::abc"}).op("mov", {"width", "$d0"});
    // A null sheet is answered with -1 and adds no font, so the font count is still 1 afterwards.
    b.op("callcfunction", {"zu_winbox_insertfont", "0", "8", "8", "0"}).op("mov", {"missing", "$d0"});
    // The field editor without the toolkit: the field comes back at once.
    b.op("callcfunction", {"zu_field_new"}).op("mov", {"field", "$a0"});
    b.op("callcfunction", {"zu_winbox_field", "field", "string::Options", "0", "-1", "-1"});
    // The editor's answer replaces the created field, so the null check below tests what
    // zu_winbox_field gave back.
    b.op("mov", {"field", "$a0"});
    b.op("end", {"0"});
    b.label("nullbuffer").op("callcfunction", {"zu_winbox_inputfont", "0", "8", "0", "0", "0", "0", "0"});
    b.op("end", {"1"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_EQ(intof(k, "font"), 0);
    EXPECT_EQ(zu_winbox_getfontcount(), 1);
    // Three characters, 8 pixels each.
    EXPECT_EQ(intof(k, "width"), 24);
    EXPECT_EQ(intof(k, "missing"), -1);
    ASSERT_NE(voidof(k, "field"), nullptr);
    zu_field_free(static_cast<zu_tfield*>(voidof(k, "field")));
    run(k, "nullbuffer");
    EXPECT_TRUE(refused("zu_winbox"));
    // The fonts are held by the toolkit and not by the script class, so freeing the class would
    // not remove them.
    zu_winbox_freefont();
    zu_kos_free(k);
}

}  // namespace
