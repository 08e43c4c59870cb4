// The forge's builders' shared pieces.
#pragma once
#include <string>

#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_sys.h"

namespace zu_forgeinternal {

constexpr const char* kWeldingKey = "importer_weldingsize";

// The welding size of the renderer, held in the system field: set for the
// build, then put back (the key removed, or the field dropped, when the
// build made them).
class Welding {
public:
    explicit Welding(float size)
    {
        field_ = zu_sys_getfield();
        if (!field_) {
            made_ = zu_field_new();
            zu_sys_setfield(made_);
        }
        zu_tfield* f = zu_sys_getfield();
        if (zu_field_getkeyindex(f, kWeldingKey) < 0) {
            zu_field_insertkey(f, kWeldingKey, "0", "");
            added_ = true;
        } else {
            const char* old = zu_field_getnamedkeyvalue(f, kWeldingKey);
            saved_ = old ? old : "";
        }
        zu_eng3d_setweldingsize(size);
    }
    ~Welding()
    {
        zu_tfield* f = zu_sys_getfield();
        if (made_) {
            zu_sys_setfield(field_);
            zu_field_free(made_);
        } else if (added_) {
            zu_field_deletekey(f, zu_field_getkeyindex(f, kWeldingKey));
        } else {
            zu_field_setnamedkeyvalue(f, kWeldingKey, saved_.c_str());
        }
    }
    Welding(const Welding&) = delete;
    Welding& operator=(const Welding&) = delete;

private:
    zu_tfield* field_ = nullptr;
    zu_tfield* made_ = nullptr;
    bool added_ = false;
    std::string saved_;
};

}  // namespace zu_forgeinternal
