// Field trees in memory: records, keys, value controls, copies and the text
// form. The FIEL chunk reader and writer are in zu_field_fiel.cpp.
#include "zu_field.h"

#include <cstring>

#include "zu_array.h"
#include "zu_grapheditorimports.h"
#include "zu_kosline.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_toolkitimports.h"

namespace {

constexpr const char* kFieldSource = "zu_field";

// The text documents' and the node graphs' operations come from the toolkit's
// and the node graphs' import tables.

// Frees both nested documents of the field.
void freedocuments(zu_tfield* field)
{
    if (const zu_tfieldtext* text = zu_field_gettext()) text->free(field->texteditor);
    // Cleared because zu_field_deleteall keeps the record alive, and a later zu_field_free comes
    // through here again.
    field->texteditor = nullptr;
    if (const auto freegraph = zu_grapheditorimports_get()->free) freegraph(field->grapheditor);
    field->grapheditor = nullptr;
}

// ---- texts ----

// Copies at most size - 1 characters of text into a buffer of size bytes and
// zeroes the rest, so stored buffers never carry old bytes behind the
// terminator. The text may be the buffer itself.
void storetext(char* buffer, int32_t size, const char* text)
{
    // The detour through a local copy is needed because the buffer is zeroed before it is written,
    // which would wipe a text that lies in it. size must not exceed ZU_STR_SIZE.
    char copy[ZU_STR_SIZE];
    size_t n = 0;
    if (text) {
        // With size 8 a text of ten characters is cut to seven, leaving the last byte for the
        // terminator. A null text stores an empty one.
        n = strnlen(text, size_t(size - 1));
        std::memcpy(copy, text, n);
    }
    std::memset(buffer, 0, size_t(size));
    std::memcpy(buffer, copy, n);
}

// ---- key rows ----

zu_tfieldkey* field_row(zu_tfield* field, int32_t index)
{
    // The returned pointer aims into the row array, so it must not be kept across an insertion or
    // deletion.
    if (field == nullptr || index < 0 || index >= field->nbkey) return nullptr;
    return &field->key[index];
}

zu_tfieldkey* named(zu_tfield* field, const char* name)
{
    if (field == nullptr || name == nullptr) return nullptr;
    // Names need not be unique: the first match wins, and a later row of the same name is reached
    // by index.
    for (int32_t i = 0; i < field->nbkey; ++i)
        if (zu_str_cmpcase(field->key[i].name, name) == 0) return &field->key[i];
    return nullptr;
}

int32_t namedindex(zu_tfield* field, const char* name)
{
    zu_tfieldkey* k = named(field, name);
    // The -1 for an unknown name falls outside the range that the index functions accept.
    return k ? int32_t(k - field->key) : -1;
}

// The key rows are a raw array (count, data) of whole zu_tfieldkey records.
constexpr int32_t kRowSize = int32_t(sizeof(zu_tfieldkey));

// Opens a cleared row at index (0..count), moving the later rows up.
zu_tfieldkey* openrow(zu_tfield* field, int32_t index)
{
    void* data = field->key;
    // The call can change both the count and the array's address, so the address goes through a
    // local and is written back.
    void* cell = zu_array_insertcelldebug(&field->nbkey, &data, kRowSize, index, kFieldSource, __LINE__);
    field->key = static_cast<zu_tfieldkey*>(data);
    return static_cast<zu_tfieldkey*>(cell);
}

void freekeys(zu_tfield* field)
{
    // The nested fields are released before the array goes, since the rows hold the pointers to
    // them. This recurses through the whole tree.
    for (int32_t i = 0; i < field->nbkey; ++i) zu_field_free(field->key[i].field);
    void* data = field->key;
    zu_array_freedebug(&field->nbkey, &data, kFieldSource, __LINE__);
    field->key = nullptr;
    field->nbkey = 0;
}

void swaprows(zu_tfield* field, int32_t a, int32_t b)
{
    // Whole records change places, so id, color and nested field travel with their key and no
    // reference count changes. A pointer to a row then sees the other key.
    zu_tfieldkey t = field->key[a];
    field->key[a] = field->key[b];
    field->key[b] = t;
}

// ---- numbers ----

// Field n of a text (the whole text for n = -1 or when it has no field n).
void numbertext(char* buffer, const char* text, int32_t n)
{
    if (n == -1 || zu_kos_getfield(buffer, text, n) == -1) zu_str_copy(buffer, text);
}

// A missing component falls back to the whole text here, while fieldint parses an empty text
// instead. Public getters use this form, the control check mostly the other.
int32_t valueint(const char* value, int32_t n)
{
    char buffer[ZU_STR_SIZE];
    numbertext(buffer, value, n);
    return zu_str_dectoint(buffer);
}

float valuefloat(const char* value, int32_t n)
{
    char buffer[ZU_STR_SIZE];
    numbertext(buffer, value, n);
    return zu_str_dectofloat(buffer);
}

// Field k of a text, empty when it has none.
void textfield(char* buffer, const char* text, int32_t k)
{
    // The reader's -1 means there is no such field; the buffer is then emptied so that callers
    // never parse leftover characters.
    if (zu_kos_getfield(buffer, text, k) == -1) buffer[0] = 0;
}

int32_t fieldint(const char* text, int32_t k)
{
    char buffer[ZU_STR_SIZE];
    textfield(buffer, text, k);
    return zu_str_dectoint(buffer);
}

float fieldfloat(const char* text, int32_t k)
{
    char buffer[ZU_STR_SIZE];
    textfield(buffer, text, k);
    return zu_str_dectofloat(buffer);
}

// ---- controls ----

struct zu_tfieldkind {
    // Compared with field 0 of a key's control text.
    const char* name;
    int32_t type;   // 1 int, 2 float
    int32_t count;  // components
    // When set, the control text carries a lower and an upper bound for each component after the
    // kind name.
    bool limit;
};

// Kinds are matched by their full name, so "int1limit" is not taken for "int1" and the order of
// the entries does not matter.
constexpr zu_tfieldkind kNumberKinds[] = {
    {"int1", 1, 1, false},        {"int2", 1, 2, false},        {"int3", 1, 3, false},
    {"int4", 1, 4, false},        {"int1limit", 1, 1, true},    {"int2limit", 1, 2, true},
    {"int3limit", 1, 3, true},    {"int4limit", 1, 4, true},    {"float1", 2, 1, false},
    {"float2", 2, 2, false},      {"float3", 2, 3, false},      {"float4", 2, 4, false},
    {"float1limit", 2, 1, true},  {"float2limit", 2, 2, true},  {"float3limit", 2, 3, true},
    {"float4limit", 2, 4, true},
};

// Rewrites the value of a key into the canonical form of its control.
void control(zu_tfieldkey& key)
{
    // A key without a control keeps its value exactly as stored.
    if (key.control[0] == 0) return;
    char kind[ZU_STR_SIZE];
    textfield(kind, key.control, 0);
    char out[ZU_STR_SIZE];
    out[0] = 0;

    if (zu_str_cmpcase(kind, "bool") == 0) {
        // Any other text, even "true" or "01", becomes "0".
        if (std::strcmp(key.value, "0") == 0 || std::strcmp(key.value, "1") == 0) return;
        zu_str_copy(out, "0");
    } else if (zu_str_cmpcase(kind, "list") == 0) {
        char choice[ZU_STR_SIZE];
        // The choices are fields 1 onward of the control, and the loop ends at the first missing
        // one.
        for (int32_t i = 1; zu_kos_getfield(choice, key.control, i) != -1; ++i) {
            // A match returns at once and leaves the value with its own spelling.
            if (zu_str_cmpcase(key.value, choice) == 0) return;
            // The first choice is set aside as the default: a control with the choices red and
            // green turns the value blue into red. A list without choices leaves out empty, which
            // clears the value.
            if (i == 1) zu_str_copy(out, choice);
        }
    } else if (zu_str_cmpcase(kind, "color") == 0) {
        for (int32_t k = 0; k < 4; ++k) {
            // Four components are written whatever the value held, each held to 0 to 255:
            // "300,20,10,256" becomes "255,20,10,255".
            int32_t v = fieldint(key.value, k);
            if (v < 0) v = 0;
            if (v > 255) v = 255;
            if (k) zu_str_appendchar(out, ',');
            zu_str_appenddec(out, v);
        }
    } else if (zu_str_cmpcase(kind, "id") == 0) {
        zu_str_inttohex(out, zu_str_dectoint(key.value));
    } else {
        const zu_tfieldkind* number = nullptr;
        // No early exit is needed, since the names in the table are distinct and at most one can
        // match.
        for (const zu_tfieldkind& k : kNumberKinds)
            if (zu_str_cmpcase(kind, k.name) == 0) number = &k;
        if (number == nullptr) return;  // "string" and unknown kinds keep the value
        for (int32_t k = 0; k < number->count; ++k) {
            if (k) zu_str_appendchar(out, ',');
            if (number->type == 1) {
                // A single number is parsed from the whole value, while several are taken field by
                // field.
                int32_t v = number->count == 1 ? zu_str_dectoint(key.value) : fieldint(key.value, k);
                if (number->limit) {
                    // Bounds sit in pairs after the kind name: component 0 uses fields 1 and 2,
                    // component 1 uses fields 3 and 4. With int2limit and the bounds 0, 10, 0, 20
                    // the value "15,25" becomes "10,20".
                    const int32_t lo = fieldint(key.control, 2 * k + 1);
                    const int32_t hi = fieldint(key.control, 2 * k + 2);
                    // The upper bound is applied last, so if the bounds are reversed the result is
                    // hi.
                    if (v < lo) v = lo;
                    if (v > hi) v = hi;
                }
                zu_str_appenddec(out, v);
            } else {
                float v = number->count == 1 ? zu_str_dectofloat(key.value) : fieldfloat(key.value, k);
                if (number->limit) {
                    const float lo = fieldfloat(key.control, 2 * k + 1);
                    const float hi = fieldfloat(key.control, 2 * k + 2);
                    // Same order as for integers: the upper bound has the last word.
                    if (v < lo) v = lo;
                    if (v > hi) v = hi;
                }
                zu_str_appendfloat(out, v);
            }
        }
    }
    // Values that were already acceptable to a bool or list control returned earlier, so this
    // point is reached with a text to write back. It is cut to the value's size.
    storetext(key.value, ZU_FIELD_VALUESIZE, out);
}

// The stored text can differ from the one given, because the control is applied straight after. A
// null key is ignored, which lets callers pass the result of a lookup unchecked.
void field_setvalue(zu_tfieldkey* key, const char* text)
{
    if (key == nullptr) return;
    storetext(key->value, ZU_FIELD_VALUESIZE, text);
    control(*key);
}

void setcontrol(zu_tfieldkey* key, const char* text)
{
    if (key == nullptr) return;
    storetext(key->control, ZU_FIELD_CONTROLSIZE, text);
    // The value already present has to satisfy the new control: changing to "bool" turns a value
    // of "7" into "0".
    control(*key);
}

void getcolor(const zu_tfieldkey* key, int32_t* c1, int32_t* c2, int32_t* c3, int32_t* c4)
{
    // A missing key reads as color 0, so the outputs are still written, with zeros. Null outputs
    // are skipped.
    const uint32_t c = key ? key->color : 0;
    // c1 is the top byte: 0x11223344 gives 17, 34, 51 and 68.
    if (c1) *c1 = int32_t((c >> 24) & 255);
    if (c2) *c2 = int32_t((c >> 16) & 255);
    if (c3) *c3 = int32_t((c >> 8) & 255);
    if (c4) *c4 = int32_t(c & 255);
}

// Clamping comes before the shifts so that a component such as 300 cannot spill into its
// neighbour's bits.
uint32_t clampcomponent(int32_t v) { return uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }

void field_setcolor(zu_tfieldkey* key, int32_t c1, int32_t c2, int32_t c3, int32_t c4)
{
    if (key == nullptr) return;
    // The components 255, 128, 0 and 64 pack to 0xFF800040.
    key->color = (clampcomponent(c1) << 24) | (clampcomponent(c2) << 16) | (clampcomponent(c3) << 8) |
                 clampcomponent(c4);
}

// The number goes in as text and replaces the whole value, even under a control with several
// components; the control check then writes out the full set.
void setint(zu_tfieldkey* key, int32_t value)
{
    char text[ZU_STR_SIZE];
    zu_str_inttodec(text, value);
    field_setvalue(key, text);
}

void setfloat(zu_tfieldkey* key, float value)
{
    char text[ZU_STR_SIZE];
    zu_str_floattodec(text, value);
    field_setvalue(key, text);
}

// Appends text with every double quote doubled.
void appendquoted(char* line, const char* text)
{
    // A value such as 1,2 contains commas itself, and the quotes mark it as one piece of the line.
    // The text a"b comes out as "a""b".
    zu_str_appendchar(line, '"');
    for (const char* p = text; *p; ++p) {
        zu_str_appendchar(line, *p);
        if (*p == '"') zu_str_appendchar(line, '"');
    }
    zu_str_appendchar(line, '"');
}

// A cleared row takes a key's texts (cut to their fields) and has its value
// checked against its control.
void fillrow(zu_tfieldkey& key, const char* name, const char* value, const char* ctrl)
{
    storetext(key.name, ZU_FIELD_NAMESIZE, name);
    storetext(key.value, ZU_FIELD_VALUESIZE, value);
    storetext(key.control, ZU_FIELD_CONTROLSIZE, ctrl);
    // Must come last, since it reads both the value and the control stored above. Color, id and
    // nested field are left alone.
    control(key);
}

}  // namespace

// ---- records ----

zu_tfield* zu_field_new()
{
    // Zeroed memory is a valid empty field: no rows, no documents and an empty name.
    return static_cast<zu_tfield*>(zu_mem_clearallocdebug(sizeof(zu_tfield), kFieldSource, __LINE__));
}

void zu_field_free(zu_tfield* field)
{
    if (field == nullptr) return;
    // Destruction goes on only when the release reports that it may; otherwise the call has just
    // given up one reference.
    if (!zu_owner_release(field)) return;
    freekeys(field);
    freedocuments(field);
    // Has to come before the deallocation, because it is handed the record itself.
    zu_owner_notify(field);
    zu_mem_deallocdebug(field, kFieldSource, __LINE__);
}

void zu_field_addref(zu_tfield* field) { zu_owner_addref(field); }
int32_t zu_field_getref(zu_tfield* field) { return zu_owner_getref(field); }

ZU_OWNER_PARENTCLASS(zu_field, zu_tfield, zu_tfieldrelease)

char* zu_field_getname(zu_tfield* field) { return field ? field->name : nullptr; }

void zu_field_setname(zu_tfield* field, const char* text)
{
    if (field) storetext(field->name, ZU_FIELD_FIELDNAMESIZE, text);
}

// Empties the field but keeps the record, its name and its references. The reference count is not
// consulted, so every holder sees the field emptied.
void zu_field_deleteall(zu_tfield* field)
{
    if (field == nullptr) return;
    freekeys(field);
    freedocuments(field);
}

zu_tfield* zu_field_copy(zu_tfield* field)
{
    if (field == nullptr) return nullptr;
    zu_tfield* copy = zu_field_new();
    if (copy == nullptr) return nullptr;
    if (field->nbkey > 0) {
        void* data = nullptr;
        // This duplicates the rows as they are, so at first they point to the source's nested
        // fields. The loop below must replace all those pointers before the copy may be freed, or
        // the source's nested fields would be released with it.
        zu_array_copydebug(&copy->nbkey, &data, kRowSize, field->nbkey, field->key, kFieldSource, __LINE__);
        copy->key = static_cast<zu_tfieldkey*>(data);
        // A copy without all its rows or nested fields is no copy: none.
        bool whole = copy->key != nullptr;
        // The loop runs on after a failure, storing null in the remaining rows.
        for (int32_t i = 0; i < copy->nbkey; ++i) {
            zu_tfield* nested = field->key[i].field;
            copy->key[i].field = whole ? zu_field_copy(nested) : nullptr;
            // A row that had no nested field is not a failure; a null result counts only where the
            // source had one.
            if (nested != nullptr && copy->key[i].field == nullptr) whole = false;
        }
        if (!whole) {
            // By now the rows hold either their own nested copies or null, so freeing the partial
            // copy leaves the source untouched.
            zu_field_free(copy);
            return nullptr;
        }
    }
    // Documents are copied after the rows are known to be whole, so the failure path above has
    // none to free.
    if (const zu_tfieldtext* documents = zu_field_gettext()) copy->texteditor = documents->copy(field->texteditor);
    if (const auto copygraph = zu_grapheditorimports_get()->copy) copy->grapheditor = copygraph(field->grapheditor);
    return copy;
}

void zu_field_importfromtexteditor(zu_tfield* field, zu_ttexteditor* document)
{
    const zu_tfieldtext* documents = zu_field_gettext();
    if (field == nullptr || document == nullptr || documents == nullptr) return;
    // The import replaces the contents: past this point the old keys and both nested documents are
    // gone, even if no line yields a key.
    zu_field_deleteall(field);
    const int32_t count = documents->getnbline(document);
    char name[ZU_STR_SIZE], value[ZU_STR_SIZE], ctrl[ZU_STR_SIZE];
    // The rows of every line that holds a key are made at once and filled in
    // order: a row at a time would move the whole array for every key.
    auto keyline = [&](int32_t i) -> const char* {
        char* text = nullptr;
        documents->getline(document, &text, nullptr, nullptr, i);
        // Besides testing the line, this leaves field 0 in name, which the filling pass relies on.
        return text != nullptr && zu_kos_getfield(name, text, 0) != -1 ? text : nullptr;
    };
    int32_t keys = 0;
    for (int32_t i = 0; i < count; ++i)
        if (keyline(i) != nullptr) ++keys;
    if (keys == 0) return;
    void* data = field->key;
    // If the block cannot be made, the field stays empty.
    if (zu_array_insertblockdebug(&field->nbkey, &data, kRowSize, 0, keys, kFieldSource, __LINE__) == nullptr) return;
    field->key = static_cast<zu_tfieldkey*>(data);
    int32_t row = 0;
    // The second condition keeps the writes inside the rows that the first pass counted.
    for (int32_t i = 0; i < count && row < keys; ++i) {
        // The line is read again because name still holds a text from the counting pass.
        const char* text = keyline(i);
        if (text == nullptr) continue;
        textfield(value, text, 1);
        textfield(ctrl, text, 2);
        fillrow(field->key[row++], name, value, ctrl);
    }
}

// Writes one line per key in the form the import reads, for example size("10","int1"). Ids, colors
// and nested fields are not part of the text. The returned document belongs to the caller.
zu_ttexteditor* zu_field_exporttotexteditor(zu_tfield* field)
{
    const zu_tfieldtext* documents = zu_field_gettext();
    if (field == nullptr || documents == nullptr) return nullptr;
    zu_ttexteditor* document = documents->create();
    char line[ZU_STR_SIZE];
    for (int32_t i = 0; i < field->nbkey; ++i) {
        const zu_tfieldkey& k = field->key[i];
        zu_str_copy(line, k.name);
        zu_str_appendchar(line, '(');
        appendquoted(line, k.value);
        zu_str_appendchar(line, ',');
        appendquoted(line, k.control);
        zu_str_appendchar(line, ')');
        // The current line count is the position behind the last line, so the keys keep their
        // order.
        documents->insertline(document, line, -1, -1, documents->getnbline(document));
    }
    return document;
}

const zu_tfieldtext* zu_field_gettext()
{
    // The provider may be absent, so callers have to test the result for null. It is looked up on
    // each call rather than stored.
    const auto documents = zu_toolkitimports_get()->documents;
    return documents ? documents() : nullptr;
}

zu_ttexteditor* zu_field_gettexteditor(zu_tfield* field) { return field ? field->texteditor : nullptr; }

void zu_field_settexteditor(zu_tfield* field, zu_ttexteditor* document)
{
    // The pointer is stored without a copy and is freed with the field from then on. A document it
    // replaces is not freed here.
    if (field) field->texteditor = document;
}

zu_tgrapheditor* zu_field_getgrapheditor(zu_tfield* field) { return field ? field->grapheditor : nullptr; }

void zu_field_setgrapheditor(zu_tfield* field, zu_tgrapheditor* graph)
{
    // Ownership works as for the text document: the field frees the graph later, but not the one
    // being replaced.
    if (field) field->grapheditor = graph;
}

// ---- keys by index ----

int32_t zu_field_insertkey(zu_tfield* field, const char* name, const char* value, const char* control)
{
    if (field == nullptr) return -1;
    // Appending is an insertion at the index equal to the key count; the result is the new key's
    // index.
    return zu_field_insertindexedkey(field, field->nbkey, name, value, control);
}

int32_t zu_field_insertindexedkey(zu_tfield* field, int32_t index, const char* name, const char* value,
                                  const char* ctrl)
{
    // An index equal to the key count is allowed and appends. Duplicate names are not refused.
    if (field == nullptr || index < 0 || index > field->nbkey) return -1;
    // The texts may live in this field's rows, which the insertion moves.
    char n[ZU_STR_SIZE], v[ZU_STR_SIZE], c[ZU_STR_SIZE];
    storetext(n, ZU_FIELD_NAMESIZE, name);
    storetext(v, ZU_FIELD_VALUESIZE, value);
    storetext(c, ZU_FIELD_CONTROLSIZE, ctrl);
    fillrow(*openrow(field, index), n, v, c);
    return index;
}

void zu_field_deletekey(zu_tfield* field, int32_t index)
{
    zu_tfieldkey* key = field_row(field, index);
    if (key == nullptr) return;
    // Fetched first, because key points to a row that the deletion overwrites or gives up.
    zu_tfield* nested = key->field;
    void* data = field->key;
    zu_array_deletecelldebug(&field->nbkey, &data, kRowSize, index, kFieldSource, __LINE__);
    field->key = static_cast<zu_tfieldkey*>(data);
    // Released after the row is gone, so the field never holds a pointer to a freed nested field.
    zu_field_free(nested);
}

// Replaces the three texts of a key and keeps its id, color and nested field.
void zu_field_renamekey(zu_tfield* field, int32_t index, const char* name, const char* value, const char* ctrl)
{
    zu_tfieldkey* key = field_row(field, index);
    if (key == nullptr) return;
    storetext(key->name, ZU_FIELD_NAMESIZE, name);
    storetext(key->value, ZU_FIELD_VALUESIZE, value);
    storetext(key->control, ZU_FIELD_CONTROLSIZE, ctrl);
    // Checked once all the texts are in place, so the new value is judged by the new control and
    // not the old one.
    control(*key);
}

int32_t zu_field_getnbkey(zu_tfield* field) { return field ? field->nbkey : 0; }

char* zu_field_getindexedkeyname(zu_tfield* field, int32_t index)
{
    zu_tfieldkey* key = field_row(field, index);
    return key ? key->name : nullptr;
}

void zu_field_setindexedkeyname(zu_tfield* field, int32_t index, const char* name)
{
    if (zu_tfieldkey* key = field_row(field, index)) storetext(key->name, ZU_FIELD_NAMESIZE, name);
}

int32_t zu_field_getkeyindex(zu_tfield* field, const char* name) { return namedindex(field, name); }

char* zu_field_getindexedkeyvalue(zu_tfield* field, int32_t index)
{
    zu_tfieldkey* key = field_row(field, index);
    // This is the stored buffer, not a copy. Text written through it skips the control check until
    // zu_field_controlkey is called, and it must stay within ZU_FIELD_VALUESIZE.
    return key ? key->value : nullptr;
}

void zu_field_setindexedkeyvalue(zu_tfield* field, int32_t index, const char* text)
{
    field_setvalue(field_row(field, index), text);
}

int32_t zu_field_getindexedkeyint(zu_tfield* field, int32_t index, int32_t n)
{
    zu_tfieldkey* key = field_row(field, index);
    // A missing key gives 0, which a caller cannot tell from a stored 0. n picks a component, and
    // -1 takes the whole value.
    return key ? valueint(key->value, n) : 0;
}

void zu_field_setindexedkeyint(zu_tfield* field, int32_t index, int32_t value)
{
    setint(field_row(field, index), value);
}

float zu_field_getindexedkeyfloat(zu_tfield* field, int32_t index, int32_t n)
{
    zu_tfieldkey* key = field_row(field, index);
    return key ? valuefloat(key->value, n) : 0.0f;
}

void zu_field_setindexedkeyfloat(zu_tfield* field, int32_t index, float value)
{
    setfloat(field_row(field, index), value);
}

char* zu_field_getindexedkeycontrol(zu_tfield* field, int32_t index)
{
    zu_tfieldkey* key = field_row(field, index);
    return key ? key->control : nullptr;
}

void zu_field_setindexedkeycontrol(zu_tfield* field, int32_t index, const char* text)
{
    setcontrol(field_row(field, index), text);
}

int32_t zu_field_getindexedkeyid(zu_tfield* field, int32_t index)
{
    zu_tfieldkey* key = field_row(field, index);
    return key ? key->id : 0;
}

void zu_field_setindexedkeyid(zu_tfield* field, int32_t index, int32_t id)
{
    if (zu_tfieldkey* key = field_row(field, index)) key->id = id;
}

void zu_field_getindexedkeycolor(zu_tfield* field, int32_t index, int32_t* c1, int32_t* c2, int32_t* c3,
                                 int32_t* c4)
{
    getcolor(field_row(field, index), c1, c2, c3, c4);
}

void zu_field_setindexedkeycolor(zu_tfield* field, int32_t index, int32_t c1, int32_t c2, int32_t c3, int32_t c4)
{
    field_setcolor(field_row(field, index), c1, c2, c3, c4);
}

zu_tfield* zu_field_getindexedkeyfield(zu_tfield* field, int32_t index)
{
    zu_tfieldkey* key = field_row(field, index);
    return key ? key->field : nullptr;
}

void zu_field_setindexedkeyfield(zu_tfield* field, int32_t index, zu_tfield* nested)
{
    // No reference is added and the previous nested field is not released. The key takes over the
    // caller's reference and gives it up when the key is deleted, so a field placed under two keys
    // needs a reference for each.
    if (zu_tfieldkey* key = field_row(field, index)) key->field = nested;
}

void zu_field_moveindexedkeyup(zu_tfield* field, int32_t index)
{
    // The first key has nowhere to go; the test also turns away the -1 of an unknown name.
    if (field == nullptr || index < 1 || index >= field->nbkey) return;
    swaprows(field, index, index - 1);
}

void zu_field_moveindexedkeydown(zu_tfield* field, int32_t index)
{
    if (field == nullptr || index < 0 || index >= field->nbkey - 1) return;
    swaprows(field, index, index + 1);
}

void zu_field_moveindexedkeytopos(zu_tfield* field, int32_t from, int32_t to)
{
    if (field == nullptr || from == to || field->nbkey == 0 || from < 0 || from >= field->nbkey) return;
    // Targets out of range are pulled to the ends: with five keys, 99 means index 4 and a negative
    // target means 0.
    if (to >= field->nbkey) to = field->nbkey - 1;
    if (to < 0) to = 0;
    // Stepwise swaps keep the other keys in order: moving A from 0 to 2 in A B C D gives B C A D.
    // One of the two loops does nothing, since the first ends with from equal to to.
    for (; from < to; ++from) swaprows(field, from, from + 1);
    for (; from > to; --from) swaprows(field, from, from - 1);
}

void zu_field_controlkey(zu_tfield* field, int32_t index)
{
    if (zu_tfieldkey* key = field_row(field, index)) control(*key);
}

void zu_field_controlallkey(zu_tfield* field)
{
    // A null field counts as having no keys, so the loop body never touches it.
    for (int32_t i = 0; i < zu_field_getnbkey(field); ++i) control(field->key[i]);
}

// ---- keys by name ----

void zu_field_setnamedkeyname(zu_tfield* field, const char* name, const char* newname)
{
    // Only the first key of that name is renamed, and the new name is not compared with the other
    // keys.
    if (zu_tfieldkey* key = named(field, name)) storetext(key->name, ZU_FIELD_NAMESIZE, newname);
}

char* zu_field_getnamedkeyvalue(zu_tfield* field, const char* name)
{
    zu_tfieldkey* key = named(field, name);
    return key ? key->value : nullptr;
}

void zu_field_setnamedkeyvalue(zu_tfield* field, const char* name, const char* text)
{
    field_setvalue(named(field, name), text);
}

int32_t zu_field_getnamedkeyint(zu_tfield* field, const char* name, int32_t n)
{
    zu_tfieldkey* key = named(field, name);
    // Same reading as by index: 0 for an unknown name, and the whole value when component n is
    // missing.
    return key ? valueint(key->value, n) : 0;
}

void zu_field_setnamedkeyint(zu_tfield* field, const char* name, int32_t value) { setint(named(field, name), value); }

float zu_field_getnamedkeyfloat(zu_tfield* field, const char* name, int32_t n)
{
    zu_tfieldkey* key = named(field, name);
    return key ? valuefloat(key->value, n) : 0.0f;
}

void zu_field_setnamedkeyfloat(zu_tfield* field, const char* name, float value)
{
    setfloat(named(field, name), value);
}

char* zu_field_getnamedkeycontrol(zu_tfield* field, const char* name)
{
    zu_tfieldkey* key = named(field, name);
    return key ? key->control : nullptr;
}

void zu_field_setnamedkeycontrol(zu_tfield* field, const char* name, const char* text)
{
    setcontrol(named(field, name), text);
}

int32_t zu_field_getnamedkeyid(zu_tfield* field, const char* name)
{
    zu_tfieldkey* key = named(field, name);
    return key ? key->id : 0;
}

void zu_field_setnamedkeyid(zu_tfield* field, const char* name, int32_t id)
{
    if (zu_tfieldkey* key = named(field, name)) key->id = id;
}

void zu_field_getnamedkeycolor(zu_tfield* field, const char* name, int32_t* c1, int32_t* c2, int32_t* c3,
                               int32_t* c4)
{
    getcolor(named(field, name), c1, c2, c3, c4);
}

void zu_field_setnamedkeycolor(zu_tfield* field, const char* name, int32_t c1, int32_t c2, int32_t c3, int32_t c4)
{
    field_setcolor(named(field, name), c1, c2, c3, c4);
}

zu_tfield* zu_field_getnamedkeyfield(zu_tfield* field, const char* name)
{
    zu_tfieldkey* key = named(field, name);
    return key ? key->field : nullptr;
}

void zu_field_setnamedkeyfield(zu_tfield* field, const char* name, zu_tfield* nested)
{
    // Takes over the caller's reference, as the setter by index does.
    if (zu_tfieldkey* key = named(field, name)) key->field = nested;
}

void zu_field_movenamedkeyup(zu_tfield* field, const char* name)
{
    // An unknown name arrives as -1 and is turned away by the range check there.
    zu_field_moveindexedkeyup(field, namedindex(field, name));
}

void zu_field_movenamedkeydown(zu_tfield* field, const char* name)
{
    zu_field_moveindexedkeydown(field, namedindex(field, name));
}

void zu_field_movenamedkeytopos(zu_tfield* field, const char* name, int32_t to)
{
    const int32_t from = namedindex(field, name);
    if (from >= 0) zu_field_moveindexedkeytopos(field, from, to);
}

// ---- handle class ----

namespace {
// Restores the handle's type from the plain pointer that the owner callback carries.
void releasehandle(void* owner) { zu_field::deleteclass(static_cast<zu_field*>(owner)); }
}  // namespace

// The handle registers itself with the record along with the function that deletes it, so the
// record side can dispose of the handle.
zu_field::zu_field(zu_tfield* f) : field(f) { zu_field_setparentclass(f, this, releasehandle); }

// Being noexcept, a null result makes the new expression yield null without running the
// constructor.
void* zu_field::operator new(std::size_t size) noexcept
{
    return zu_mem_allocdebug(uint32_t(size), "zu_field_hpp", __LINE__);
}

// Must stay paired with the allocator used in operator new.
void zu_field::operator delete(void* p) { zu_mem_deallocdebug(p, "zu_field_hpp", __LINE__); }

// The delete goes through the class's own operator delete, which returns the memory to zu_mem.
void zu_field::deleteclass(zu_field* handle) { delete handle; }

// The release can end with this handle being deleted through its registered callback, so no member
// may be used after the call.
void zu_field::free() { zu_field_free(field); }
