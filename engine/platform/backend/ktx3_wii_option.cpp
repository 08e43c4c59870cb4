// The console back end's extension options: every id an entry point knows.
// An id that an entry point does not know is harmless: getters answer 0 or
// null, setters and actions do nothing.
#include "ktx3_wii.h"
#include "ktx3_wii_option.h"

namespace {

zu_tcppdriverglobal& g() { return ptr_tcppdriverglobal; }

void setParameter(int32_t word, int32_t value)
{
    g().extparameter[word] = value;
    g().extpointer[word] = nullptr;
    g().extpointerid[word] = 0;
}

void setParameter(int32_t word, const void* pointer, int32_t id)
{
    g().extparameter[word] = 0;
    g().extpointer[word] = pointer;
    g().extpointerid[word] = id;
}

constexpr int32_t kParameterA = 0;
constexpr int32_t kParameterB = 1;

}  // namespace

int32_t zu_cppdriver::extgetint(int32_t id)
{
    switch (id) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
            return 1;  // capabilities present
        case ZU_OPTION_SAVEERRORKIND: return g().saveerrorkind;
        case ZU_OPTION_FLASHRESULT: return g().saveresult;
        case ZU_OPTION_PARAMETERA: return memorycardchecksize(g().extparameter[kParameterA], g().extparameter[kParameterB]);
        default: return 0;
    }
}

void* zu_cppdriver::extgetvoid(int32_t) { return nullptr; }

void zu_cppdriver::extsetint(int32_t id, int32_t value)
{
    switch (id) {
        case ZU_OPTION_PARAMETERB: setParameter(kParameterB, value); break;
        case ZU_OPTION_PARAMETERA: setParameter(kParameterA, value); break;
        case ZU_OPTION_BANNERICONS:
            g().nbbannericon = value < 1 ? 1 : value > bannerMaxIcons ? bannerMaxIcons : value;
            break;
        case ZU_OPTION_SIMULATEDERROR: g().simulatederror = value; break;
        default: break;
    }
}

void zu_cppdriver::extsetvoid(int32_t id, void* pointer)
{
    switch (id) {
        case ZU_OPTION_ERRORCLEARED: g().disccleared = reinterpret_cast<zu_tdiscclearedcallback>(pointer); break;
        case ZU_OPTION_SAVEERRORCALLBACK:
            g().saveerrorcallback = reinterpret_cast<zu_tsaveerrorcallback>(pointer);
            break;
        case ZU_OPTION_BANNERTITLE: setParameter(kParameterA, pointer, id); break;
        case ZU_OPTION_BANNERSUBTITLE: setParameter(kParameterB, pointer, id); break;
        case ZU_OPTION_DELETESAVE: setParameter(kParameterA, pointer, id); break;
        default: break;
    }
}

void zu_cppdriver::extrun(int32_t id)
{
    switch (id) {
        case ZU_OPTION_SAVEBANNER: memorycardsavebanner(0); break;
        case ZU_OPTION_CHECKBANNER: memorycardchecksavebanner(); break;
        case ZU_OPTION_DELETESAVE:
            // The name must have been given through this option: a number or
            // a banner title in A names nothing.
            if (g().extpointerid[kParameterA] == ZU_OPTION_DELETESAVE)
                memorycarddeletesave(static_cast<const char*>(g().extpointer[kParameterA]));
            break;
        case ZU_OPTION_DATAMANAGER: returntodatamanager();
        default: break;
    }
}
