// Script twins of the block primitives; every twin answers 0 but the CRC.
// There is no 64-bit copy: move64 is the plain move.
#include "zu_dsp_twins.h"

#include <iterator>

#include "zu_dsp.h"
#include "zu_kosbinder.h"

namespace {

// Makes the block primitives callable from scripts through one constant table handed to the
// binder. No row sets a mask, so nothing is written back into script variables and the default
// null handling applies throughout.
constexpr char kDspTwinsSource[] = "zu_dsp";

// The rows use each function's own name except move64, which needs the form with an explicit name
// because it borrows zu_dsp_move. A script must therefore pass it exactly the arguments that
// zu_dsp_move takes. fill64, in contrast, has a function of its own.
const zu_tkosbinding kDspTwinsBindings[] = {
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_ginstall),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_fill),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_fill64),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_move),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_move8),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_move16),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_move32),
    ZU_KOSBINDAS(kDspTwinsSource, "zu_dsp_move64", zu_dsp_move),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_getcrc),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_flush8to16),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_flush16to8),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_flushdouble16to8),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_flush16to15),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_flushdouble16to15),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_flush16to24),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_flushdouble16to24),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_flush16to32),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_flushdouble16to32),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_flushdouble16),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_flushblur16),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_boxdouble16),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_boxdoubleinvert16),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_boxzoom16),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_boxzoominvert16),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_invert16),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_bilinearzoomx16),
    ZU_KOSBIND(kDspTwinsSource, zu_dsp_bilinearzoomy16),
};

}  // namespace

void zu_dsp_ginstall(zu_tkos* klass)
{
    // The row count comes from the array itself, so a primitive is added by its row alone.
    zu_kos_registerbindings(klass, kDspTwinsBindings, std::size(kDspTwinsBindings));
}
