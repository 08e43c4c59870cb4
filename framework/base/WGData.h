// Element-tree view of a compiled key file.
//
// A key file is a flat field tree; WGData presents it as a tree of repeated
// elements with attributes, flattened into key names:
//   - the root view reads attribute A from the key A;
//   - a view walking the elements with prefix P, standing on element i, reads
//     attribute A from the key P + decimal i + A ("Object2classname");
//   - the number of children named N is the view's attribute "ChildCount" + N
//     (ChildCountObject under the root, Object2ChildCountAnim under Object 2);
//   - those children form the view with prefix P + decimal i + N (N under the
//     root), numbered from 0.
// Key names compare without regard to case (the field layer's lookup).
//
// The view made by GetData / Load owns the field tree; every view owns the
// child view its last FirstChildElement made, and a new FirstChildElement
// deletes the previous one. Deleting the root view frees it all.
//
// The number of elements a view walks is the count key's value, bounded by
// the elements the file really holds: a count larger than the keys present
// stops at the last element with a key of its own.
//
// An attribute is found through a table of the tree's key names (folded to
// lower case, each name's first key), made by the view that owns the tree on
// the first lookup of any of its views and shared by them: a catalogue of a
// few thousand keys reads each attribute in constant time instead of a walk
// of the keys. It answers the key the field layer's first-match lookup would.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_string.h"

struct zu_tfield;
struct WGFieldIndex;

class WGData : public WGAlloc {
public:
    virtual ~WGData();
    virtual int32_t Load(const char* file) = 0;
    virtual int32_t GetIntAttribute(const char* name, int32_t element) = 0;
    virtual float GetFloatAttribute(const char* name, int32_t element) = 0;
    virtual int32_t GetBoolAttribute(const char* name, int32_t element) = 0;
    // out: a text buffer of 512 bytes; it gets field `element` of the value
    // (-1 or 0: the first field), empty when the key is missing.
    virtual void GetStringAttribute(const char* name, char* out, int32_t element) = 0;
    virtual WGData* FirstChildElement(const char* name) = 0;
    virtual WGData* NextSiblingElement() = 0;

    // name + ".cfgb" as an element tree; null when the file is missing, empty
    // or its name is refused. The caller deletes the view.
    static WGData* GetData(const char* name);
};

class WGFieldData : public WGData {
public:
    WGFieldData();
    ~WGFieldData() override;

    int32_t Load(const char* file) override;
    int32_t GetIntAttribute(const char* name, int32_t element) override;
    float GetFloatAttribute(const char* name, int32_t element) override;
    int32_t GetBoolAttribute(const char* name, int32_t element) override;
    void GetStringAttribute(const char* name, char* out, int32_t element) override;
    WGData* FirstChildElement(const char* name) override;
    WGData* NextSiblingElement() override;

    // The key that attribute `name` of the current element reads (the scheme
    // above), in a buffer of 512 bytes; 0 when it would not fit.
    int32_t BuildKey(const char* name, char* out) const;

    zu_tfield* m_pField;        // the key file, shared by every view of it
    WGFieldData* m_pChild;      // the last FirstChildElement's view
    int32_t m_bOwnsField;       // 1 for the view made by Load
    int32_t m_iIndex;           // current element among its siblings
    int32_t m_iCount;           // number of sibling elements
    zu_string m_sPrefix;        // key prefix of the element set; empty at the root
    WGFieldIndex* m_pIndex = nullptr;  // the tree's name table, owned with the tree; null: plain lookups

    // The index of the key of that name in the tree, or -1.
    int32_t FindKey(const char* key);
    // A new name table for the tree this view owns (the previous one freed).
    void ResetIndex();
};
