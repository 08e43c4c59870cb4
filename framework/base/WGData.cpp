#include "WGData.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "WGUtils.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_kosline.h"
#include "zu_str.h"

namespace {

// Case-insensitive ASCII prefix test; returns the length matched or -1.
int32_t matchPrefix(const char* text, const char* prefix)
{
    int32_t i = 0;
    for (; prefix[i]; i++) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return -1;
    }
    return i;
}

// The number of elements of the set with that prefix that the field really
// holds, up to claimed: elements 0, 1, ... as long as each has a key of its
// own (prefix + decimal index + a name that does not start with a digit).
int32_t boundCount(zu_tfield* field, const char* prefix, int32_t claimed)
{
    if (!field || claimed <= 0) return 0;
    int32_t nbkey = zu_field_getnbkey(field);
    if (nbkey <= 0) return 0;
    int32_t limit = claimed < nbkey ? claimed : nbkey;
    std::vector<uint8_t> seen(size_t(limit), 0);
    for (int32_t k = 0; k < nbkey; k++) {
        const char* key = zu_field_getindexedkeyname(field, k);
        if (!key) continue;
        int32_t at = matchPrefix(key, prefix);
        if (at < 0) continue;
        const char* p = key + at;
        if (*p < '0' || *p > '9') continue;
        // A leading zero is not how the scheme writes an index, except 0.
        if (*p == '0' && p[1] >= '0' && p[1] <= '9') continue;
        int64_t index = 0;
        while (*p >= '0' && *p <= '9') {
            index = index * 10 + (*p - '0');
            if (index >= limit) break;
            p++;
        }
        if (index >= limit) continue;
        if (*p == 0) continue;  // no attribute name after the index
        seen[size_t(index)] = 1;
    }
    int32_t count = 0;
    while (count < limit && seen[size_t(count)]) count++;
    return count;
}

std::string wgDataFoldedName(const char* name)
{
    std::string s(name);
    for (char& c : s) c = zu_str_foldname(c);
    return s;
}

}  // namespace

// The tree's key names, folded, each to its first key; built on first use.
struct WGFieldIndex {
    bool built = false;
    std::unordered_map<std::string, int32_t> first;
};

WGData::~WGData() = default;

WGData* WGData::GetData(const char* name)
{
    char file[kWGNameSize];
    if (!name || !WGUtils::JoinDiscName(file, {name, ".cfgb"})) return nullptr;
    // One open tells whether the file holds anything and reads the tree that
    // Load would read from the name (null for a damaged file, as there).
    int32_t size = 0;
    const int32_t handle = zu_file::openread(file, &size);
    if (handle < 0) return nullptr;
    zu_tfield* tree = zu_field_loadchunck(handle, size, 0);
    zu_file::close(handle);
    WGFieldData* data = new WGFieldData();
    data->m_pField = tree;
    data->m_bOwnsField = 1;
    data->ResetIndex();
    return data;
}

WGFieldData::WGFieldData() = default;

WGFieldData::~WGFieldData()
{
    delete m_pChild;
    m_pChild = nullptr;
    if (m_bOwnsField && m_pField) zu_field_free(m_pField);
    m_pField = nullptr;
    if (m_bOwnsField) delete m_pIndex;
    m_pIndex = nullptr;
}

void WGFieldData::ResetIndex()
{
    if (m_bOwnsField) delete m_pIndex;
    m_pIndex = new WGFieldIndex();
}

int32_t WGFieldData::FindKey(const char* key)
{
    if (!m_pField || !key) return -1;
    if (!m_pIndex) {
        // A view given its tree by hand: the field layer's own lookup.
        const int32_t n = zu_field_getnbkey(m_pField);
        for (int32_t i = 0; i < n; ++i) {
            const char* name = zu_field_getindexedkeyname(m_pField, i);
            if (name && zu_str_cmpcase(name, key) == 0) return i;
        }
        return -1;
    }
    if (!m_pIndex->built) {
        const int32_t n = zu_field_getnbkey(m_pField);
        m_pIndex->first.reserve(size_t(n > 0 ? n : 0));
        for (int32_t i = 0; i < n; ++i)
            if (const char* name = zu_field_getindexedkeyname(m_pField, i)) m_pIndex->first.emplace(wgDataFoldedName(name), i);
        m_pIndex->built = true;
    }
    const auto it = m_pIndex->first.find(wgDataFoldedName(key));
    return it == m_pIndex->first.end() ? -1 : it->second;
}

int32_t WGFieldData::Load(const char* file)
{
    if (m_bOwnsField && m_pField) zu_field_free(m_pField);
    delete m_pChild;
    m_pChild = nullptr;
    ResetIndex();  // a child view's shared table stays its owner's
    m_bOwnsField = 1;
    m_pField = nullptr;
    char name[kWGNameSize];
    if (file && WGUtils::JoinDiscName(name, {file})) m_pField = zu_field_load(name);
    return 1;
}

int32_t WGFieldData::BuildKey(const char* name, char* out) const
{
    out[0] = 0;
    if (!name) return 0;
    // prefix, index and name, or the name alone under the root; a key that
    // does not fit (with its terminator) is none. Built by hand: every
    // attribute read makes one.
    const char* prefix = m_sPrefix.getstrbuffer();
    char index[16];
    size_t prefixLength = 0, indexLength = 0;
    if (prefix[0]) {
        prefixLength = std::strlen(prefix);
        indexLength = size_t(std::to_chars(index, index + sizeof index, int(m_iIndex)).ptr - index);
    }
    const size_t nameLength = std::strlen(name);
    if (prefixLength + indexLength + nameLength >= size_t(kWGNameSize)) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, prefix, prefixLength);
    std::memcpy(out + prefixLength, index, indexLength);
    std::memcpy(out + prefixLength + indexLength, name, nameLength + 1);
    return 1;
}

int32_t WGFieldData::GetIntAttribute(const char* name, int32_t element)
{
    char key[kWGNameSize];
    if (!m_pField || !BuildKey(name, key)) return 0;
    const int32_t at = FindKey(key);
    return at < 0 ? 0 : zu_field_getindexedkeyint(m_pField, at, element);
}

float WGFieldData::GetFloatAttribute(const char* name, int32_t element)
{
    char key[kWGNameSize];
    if (!m_pField || !BuildKey(name, key)) return 0.0f;
    const int32_t at = FindKey(key);
    return at < 0 ? 0.0f : zu_field_getindexedkeyfloat(m_pField, at, element);
}

int32_t WGFieldData::GetBoolAttribute(const char* name, int32_t element)
{
    return GetIntAttribute(name, element) != 0 ? 1 : 0;
}

void WGFieldData::GetStringAttribute(const char* name, char* out, int32_t element)
{
    if (!out) return;
    out[0] = 0;
    char key[kWGNameSize];
    if (!m_pField || !BuildKey(name, key)) return;
    const int32_t at = FindKey(key);
    const char* value = at < 0 ? nullptr : zu_field_getindexedkeyvalue(m_pField, at);
    if (!value) return;
    if (zu_kos_getfield(out, value, element < 0 ? 0 : element) < 0) out[0] = 0;
}

WGData* WGFieldData::FirstChildElement(const char* name)
{
    if (!name) return nullptr;
    char countName[kWGNameSize];
    int written = std::snprintf(countName, sizeof(countName), "ChildCount%s", name);
    if (written < 0 || written >= int(sizeof(countName))) return nullptr;
    int32_t claimed = GetIntAttribute(countName, -1);
    if (claimed <= 0) return nullptr;

    // The children's prefix: P + i + N, or N under the root.
    char prefix[kWGNameSize];
    if (!BuildKey(name, prefix)) return nullptr;
    int32_t count = boundCount(m_pField, prefix, claimed);
    if (count <= 0) return nullptr;

    delete m_pChild;
    m_pChild = new WGFieldData();
    m_pChild->m_pField = m_pField;
    m_pChild->m_bOwnsField = 0;
    m_pChild->m_pIndex = m_pIndex;
    m_pChild->m_iIndex = 0;
    m_pChild->m_iCount = count;
    m_pChild->m_sPrefix.copy(prefix);
    return m_pChild;
}

WGData* WGFieldData::NextSiblingElement()
{
    // Past the last element the view stays there.
    if (m_iIndex >= m_iCount) return nullptr;
    m_iIndex++;
    return m_iIndex < m_iCount ? this : nullptr;
}
