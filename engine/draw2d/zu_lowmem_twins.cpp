// Script twins of the heap manager. The allocating and freeing twins pass
// the running class's name + ".kos" and its line as the block's source.
#include "zu_lowmem_twins.h"

#include <cstring>
#include <iterator>

#include "zu_kosbinder.h"
#include "zu_lowmem.h"
#include "zu_lowmem_picture.h"

namespace {

// Exposes the heap manager to scripts through a constant table, registered as a whole by
// zu_lowmem_ginstall. Most rows bind a native function directly; those that record or report a
// source place bind its debug form under the shorter script name. One operation, the cleared
// aligned allocation, is composed here from the aligned allocator and a fill, and reads its script
// arguments itself. The module name below goes into the macro rows.
constexpr char kLowmemTwinsSource[] = "zu_lowmem";

// Script only: an aligned block whose first size bytes are zero.
void* gclearallocalign()
{
    // The script integer is reinterpreted as unsigned, so sizes from 2 GB up arrive as negative
    // numbers: -2147483648 becomes 2147483648, and -1 becomes 4294967295.
    const auto size = static_cast<uint32_t>(zu_kosargint(0));
    const int32_t alignment = zu_kosargint(1);
    zu_kossourceplace place;
    // The bound rows get their source place through .sourced; this function is called without one,
    // so it has to ask for the running script's place before it allocates.
    zu_kos_getsourceplace(&place);
    void* block = zu_lowmem_allocaligndebug(size, alignment, place.file, place.line);
    // A failed allocation skips the fill and goes back to the script as null. Only the requested
    // bytes are cleared, not padding the allocator may add for the alignment.
    if (block) std::memset(block, 0, size);
    return block;
}

// In the .sourced rows the script passes just the leading arguments, and the file and line that
// end the native parameter list are supplied for it. A .byref mask marks output arguments by
// position, bit 0 being the first: 0b110 on zu_lowmem_getheap covers the heap address and the
// size, after the index. The "ii" of the hand-written row must agree with the two integers
// gclearallocalign reads.
const zu_tkosbinding kLowmemTwinsBindings[] = {
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_ginstall),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_init),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_reset),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_addcustomheap),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getprimaryheap),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_setprimaryheap),
    ZU_KOSBINDAS(kLowmemTwinsSource, "zu_lowmem_checkall", zu_lowmem_checkalldebug, .sourced = true),
    ZU_KOSBINDAS(kLowmemTwinsSource, "zu_lowmem_alloc", zu_lowmem_allocdebug, .sourced = true),
    ZU_KOSBINDAS(kLowmemTwinsSource, "zu_lowmem_allocalign", zu_lowmem_allocaligndebug, .sourced = true),
    ZU_KOSBINDAS(kLowmemTwinsSource, "zu_lowmem_dealloc", zu_lowmem_deallocdebug, .sourced = true),
    ZU_KOSBINDAS(kLowmemTwinsSource, "zu_lowmem_deallocalign", zu_lowmem_deallocaligndebug, .sourced = true),
    ZU_KOSBINDAS(kLowmemTwinsSource, "zu_lowmem_clearalloc", zu_lowmem_clearallocdebug, .sourced = true),
    zu_kosbindingrow("zu_lowmem_clearallocalign", &gclearallocalign, "ii"),
    ZU_KOSBINDAS(kLowmemTwinsSource, "zu_lowmem_realloc", zu_lowmem_reallocdebug, .sourced = true),
    ZU_KOSBINDAS(kLowmemTwinsSource, "zu_lowmem_copyalloc", zu_lowmem_copyallocdebug, .sourced = true),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getsize),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getsizealign),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getnbheap),
    ZU_KOSBINDWITH(kLowmemTwinsSource, zu_lowmem_getheap, .byref = 0b110),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_gettotal),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_gettotalmax),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getmaxused),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getfree),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getlargest),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getused),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getnbusedblock),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getnbfreeblock),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getblock),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getblocksize),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getblockid),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getblockfile),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getblockline),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_printblock),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getheapmaxused),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getheapfree),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getheaplargest),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getheapused),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getheapnbusedblock),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getheapnbfreeblock),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_setidcallback),
    ZU_KOSBINDWITH(kLowmemTwinsSource, zu_lowmem_idcallback, .open = 0b1),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_setcrccallback),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getfile),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_getline),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_printstatus),
    ZU_KOSBINDWITH(kLowmemTwinsSource, zu_lowmem_getvalidaddress, .byref = 0b110),
    ZU_KOSBIND(kLowmemTwinsSource, zu_lowmem_drawheap),
};

}  // namespace

// Can be called from scripts as well, being a row of the table it registers.
void zu_lowmem_ginstall(zu_tkos* klass)
{
    // Passes the row count along with the table, since the pointer alone does not carry it.
    zu_kos_registerbindings(klass, kLowmemTwinsBindings, std::size(kLowmemTwinsBindings));
}
