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

constexpr char kSource[] = "zu_driver";
constexpr uint32_t kAll = ~0u;

const zu_tkosbinding kBindings[] = {
    ZU_KOSBIND(kSource, zu_driver_ginstall),
    ZU_KOSBINDWITH(kSource, zu_driver_start, .open = kAll),
    ZU_KOSBIND(kSource, zu_driver_stop),
    ZU_KOSBINDWITH(kSource, zu_driver_getexternplugin, .open = kAll),
    ZU_KOSBIND(kSource, zu_driver_setexternplugin),
    ZU_KOSBINDWITH(kSource, zu_driver_getmachinetype, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getmachinename, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_gethardwareserial, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getdate, .byref = 0b11, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_isconsolemode, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getznearlimit, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getzfarlimit, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_screensetmode, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_screensetdefaultmode, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_screengetsizex, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_screengetsizey, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_readinput, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_screenflush2d, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_screenflush3d, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getexecutablefilename, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_printconsol, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_inputconsol, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_messagebox, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_inkey, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_installkeyboard, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_uninstallkeyboard, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getfasttimer, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_gettimer, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_sleep, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_sqrt, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_memalloc, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_memdealloc, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_memrealloc, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_convertnametofilesystem, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_convertnamefromfilesystem, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_fileopen, .byref = 0b100, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_fileread, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_fileisasyncready, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_filereadasync, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_fileasyncstop, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_filewrite, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_fileseek, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_filetell, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_fileclose, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_filekill, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getfirstfile, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getnextfile, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_closegetfile, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getfirstdirectory, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getnextdirectory, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_closegetdirectory, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getfirstvolume, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getnextvolume, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_closegetvolume, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getcurrentdirectory, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_setcurrentdirectory, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_setrootdirectory, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_setparentdirectory, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_createdirectory, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_deletedirectory, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getcurrentvolume, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_setcurrentvolume, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_memorycardload, .byref = 0b110, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_memorycardsave, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_openlibrary, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_getlibrary, .check = 0b1),
    ZU_KOSBINDWITH(kSource, zu_driver_closelibrary, .check = 0b1),
    ZU_KOSBINDWITH(kSource, zu_driver_execute, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_run, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_exception, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_exit, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_issoundenabled, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundinit, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundreset, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundplay, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundstop, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundupdate, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundpause, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundresume, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundmixer, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundgetstate, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundgetpos, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundgetvolume, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundgetpitch, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundgetpanning, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundinitdoublebuffer, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundwritedoublebuffer, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_soundresetdoublebuffer, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_threadcreate, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_networkinstall, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_networkuninstall, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_networkisenabled, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_networkserverconnect, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_networkclientconnect, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_networkdisconnect, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_networkread, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_networkwrite, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_networkgetstatus, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_dspfill, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_dspmove, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dinstall, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3duninstall, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dstart, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dstop, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dshader, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dbegin, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dvertex, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dend, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dclearscreen, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dsetstaticcamera, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3daddstaticlight, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dloadstaticgeom, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dunloadstaticgeom, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3ddrawstaticgeom, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dloaddynamicgeom, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dunloaddynamicgeom, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3ddrawdynamicgeom, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dloadmaterial, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dunloadmaterial, .open = kAll),
    ZU_KOSBIND(kSource, zu_driver_render3dgettexturesize),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dscreencapture, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dupdatematerial, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_render3dscreentomaterial, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_extrun, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_extgetint, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_extgetfloat, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_extgetvoid, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_extsetint, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_extsetfloat, .open = kAll),
    ZU_KOSBINDWITH(kSource, zu_driver_extsetvoid, .open = kAll),
};

}  // namespace

// The console registers no bindings of its own: the class's facade object is
// the answer, made for the class when it has none, so that registering twice
// finds the same one.
void* zu_driver_ginstalldriver(zu_tkos* klass)
{
    if (!klass) return nullptr;
    if (void* parent = zu_kos_getparentclass(klass)) return parent;
    return new zu_kos(klass);
}

void* zu_driver_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kBindings, std::size(kBindings));
    return zu_driver_ginstalldriver(klass);
}
