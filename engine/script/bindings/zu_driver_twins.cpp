// Script twins of the driver: every operation under its own name. The twins
// that take the plain operation's outputs by reference are getdate (the date
// and time words into arguments 0 and 1), fileopen (the size into argument 2)
// and memorycardload (the buffer and its size into arguments 1 and 2). Only
// the twins the driver's contract names refuse a null pointer (with a report
// and 0): ginstall, stop, setexternplugin, getlibrary, closelibrary and
// render3dgettexturesize; the others pass a null handle on, which the driver
// answers with its failure value.
#include "zu_driver_twins.h"

#include <iterator>

#include "zu_driver.h"
#include "zu_kosbinder.h"

namespace {

// Exposes the driver's operations to scripts through one constant table that the binder reads,
// with no adapter functions in between. A row names the operation and, where the defaults do not
// fit, sets bit masks in which bit n stands for argument n, counted from 0. Registration has two
// steps: the table goes into the class, then the class's facade object is looked up or made and
// handed back as the answer. The table is never changed, so the only lasting effects are in the
// class, or in the native callback list when no class is given.
constexpr char kDriverTwinsSource[] = "zu_driver";
// All 32 bits set, so whatever arguments a row has, each of them is marked open and a null there
// travels on to the driver. Using the full mask rather than the exact bits means that a row needs
// no change when its operation gains an argument. It also means that the driver operation itself
// has to cope with null in any position.
constexpr uint32_t kDriverTwinsAll = ~0u;

// The default is the strict one: a row without .open has its null handles refused before the
// driver is entered. getlibrary and closelibrary add .check = 0b1, which names argument 0
// explicitly as one that must not be null. In .byref, a set bit marks an argument the operation
// writes back: fileopen has 0b100, which is 1 << 2, so argument 2 receives the size, while
// memorycardload has 0b110, bits 1 and 2, for buffer and size. When a signature changes, the masks
// must be moved along with it. Designators have to keep the order of the members' declaration, so
// .byref stays before .open.
const zu_tkosbinding kDriverTwinsBindings[] = {
    ZU_KOSBIND(kDriverTwinsSource, zu_driver_ginstall),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_start, .open = kDriverTwinsAll),
    ZU_KOSBIND(kDriverTwinsSource, zu_driver_stop),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getexternplugin, .open = kDriverTwinsAll),
    ZU_KOSBIND(kDriverTwinsSource, zu_driver_setexternplugin),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getmachinetype, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getmachinename, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_gethardwareserial, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getdate, .byref = 0b11, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_isconsolemode, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getznearlimit, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getzfarlimit, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_screensetmode, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_screensetdefaultmode, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_screengetsizex, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_screengetsizey, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_readinput, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_screenflush2d, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_screenflush3d, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getexecutablefilename, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_printconsol, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_inputconsol, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_messagebox, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_inkey, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_installkeyboard, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_uninstallkeyboard, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getfasttimer, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_gettimer, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_sleep, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_sqrt, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_memalloc, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_memdealloc, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_memrealloc, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_convertnametofilesystem, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_convertnamefromfilesystem, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_fileopen, .byref = 0b100, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_fileread, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_fileisasyncready, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_filereadasync, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_fileasyncstop, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_filewrite, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_fileseek, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_filetell, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_fileclose, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_filekill, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getfirstfile, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getnextfile, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_closegetfile, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getfirstdirectory, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getnextdirectory, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_closegetdirectory, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getfirstvolume, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getnextvolume, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_closegetvolume, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getcurrentdirectory, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_setcurrentdirectory, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_setrootdirectory, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_setparentdirectory, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_createdirectory, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_deletedirectory, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getcurrentvolume, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_setcurrentvolume, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_memorycardload, .byref = 0b110, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_memorycardsave, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_openlibrary, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_getlibrary, .check = 0b1),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_closelibrary, .check = 0b1),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_execute, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_run, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_exception, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_exit, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_issoundenabled, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundinit, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundreset, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundplay, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundstop, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundupdate, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundpause, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundresume, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundmixer, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundgetstate, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundgetpos, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundgetvolume, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundgetpitch, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundgetpanning, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundinitdoublebuffer, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundwritedoublebuffer, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_soundresetdoublebuffer, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_threadcreate, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_networkinstall, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_networkuninstall, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_networkisenabled, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_networkserverconnect, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_networkclientconnect, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_networkdisconnect, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_networkread, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_networkwrite, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_networkgetstatus, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_dspfill, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_dspmove, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dinstall, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3duninstall, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dstart, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dstop, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dshader, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dbegin, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dvertex, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dend, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dclearscreen, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dsetstaticcamera, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3daddstaticlight, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dloadstaticgeom, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dunloadstaticgeom, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3ddrawstaticgeom, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dloaddynamicgeom, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dunloaddynamicgeom, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3ddrawdynamicgeom, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dloadmaterial, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dunloadmaterial, .open = kDriverTwinsAll),
    ZU_KOSBIND(kDriverTwinsSource, zu_driver_render3dgettexturesize),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dscreencapture, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dupdatematerial, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_render3dscreentomaterial, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_extrun, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_extgetint, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_extgetfloat, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_extgetvoid, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_extsetint, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_extsetfloat, .open = kDriverTwinsAll),
    ZU_KOSBINDWITH(kDriverTwinsSource, zu_driver_extsetvoid, .open = kDriverTwinsAll),
};

}  // namespace

// The console registers no bindings of its own: the class's facade object is
// the answer, made for the class when it has none, so that registering twice
// finds the same one.
void* zu_driver_ginstalldriver(zu_tkos* klass)
{
    // The test comes before the class is asked for anything, so neither the lookup nor the
    // creation below runs with a null class. Null is a regular answer here: zu_driver_ginstall
    // arrives with a null class whenever the twins go into the native callback list, and there is
    // then no class that a facade object could belong to.
    if (!klass) return nullptr;
    // The lookup has to precede the creation, since it is what keeps a second registration from
    // making a second object. On a first call for a class without a facade it yields null and
    // control falls through to the new below; on a later call the object found is returned
    // unchanged. The variable lives only inside the if, so a null result cannot be used by mistake
    // further down.
    if (void* parent = zu_kos_getparentclass(klass)) return parent;
    // The class is passed to the constructor because nothing in this function stores the new
    // pointer: a later call can find the object only by asking the class for it. The function does
    // not delete it either, so its lifetime is settled elsewhere. The result leaves as void*, and
    // a caller that wants to use it must cast it back to zu_kos*, the type it was created with,
    // and not to some other class.
    return new zu_kos(klass);
}

// Runs both registration steps and answers the result of the second. It is also the first row of
// the table it registers, so a script that has the twins can call it to install them into another
// class. Called from a script, a null class is refused by the binder, as that row is not open;
// called from C++, null is accepted and selects the native callback list. zu_driver_ginstalldriver
// has no row in the table.
void* zu_driver_ginstall(zu_tkos* klass)
{
    // This runs before the facade step and does not depend on it, so with a null class the
    // bindings are still registered although the function then answers null. std::size counts the
    // rows at compile time: a new operation needs only its row in the table. It works because the
    // table is a real array; turned into a pointer it would no longer compile.
    zu_kos_registerbindings(klass, kDriverTwinsBindings, std::size(kDriverTwinsBindings));
    // A null answer means that there was no class, not that the registration failed. For any other
    // class the answer is the facade object, the same one on each call as long as the class keeps
    // it.
    return zu_driver_ginstalldriver(klass);
}
