// Script twins of the fifos; a null fifo is reported.
#include "zu_fifo_twins.h"

#include <iterator>

#include "zu_fifo.h"
#include "zu_kosbinder.h"

namespace {

// Makes the fifo operations callable from scripts through one constant table. No row opens an
// argument to null, which is how a null fifo comes to be reported before the operation runs.
constexpr char kFifoTwinsSource[] = "zu_fifo";

// The rows are grouped by result type. Only zu_fifo_poplong needs the LONG form, as its result is
// a long; pushlong takes a long but answers an int, so the plain form serves it.
const zu_tkosbinding kFifoTwinsBindings[] = {
    // int results
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_ginstall),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_setparentclass),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_free),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_addref),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_getref),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_getnbcell),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_getnbfreecell),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_getnbusedcell),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_pushint),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_pushfloat),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_pushlong),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_pushvoid),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_popint),
    // address results
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_getparentclass),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_new),
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_popvoid),
    // float result
    ZU_KOSBIND(kFifoTwinsSource, zu_fifo_popfloat),
    // long result
    ZU_KOSBINDLONG(kFifoTwinsSource, zu_fifo_poplong),
};

}  // namespace

void zu_fifo_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kFifoTwinsBindings, std::size(kFifoTwinsBindings));
}
