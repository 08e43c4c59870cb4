// Script twins of the joystick module.
#include "zu_joystick_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_joystick.h"

namespace {

// Publishes the joystick functions to scripts: a constant table binds each one under the module's
// source name, and the installer passes the table to the binder for the given class. No row needs
// a by-reference mask, since the accessors work on plain integers.
constexpr char kJoystickTwinsSource[] = "zu_joystick";

const zu_tkosbinding kJoystickTwinsBindings[] = {
    ZU_KOSBIND(kJoystickTwinsSource, zu_joystick_ginstall),
    ZU_KOSBIND(kJoystickTwinsSource, zu_joystick_getdeltax),
    ZU_KOSBIND(kJoystickTwinsSource, zu_joystick_getdeltay),
    ZU_KOSBIND(kJoystickTwinsSource, zu_joystick_getdeltaz),
    ZU_KOSBIND(kJoystickTwinsSource, zu_joystick_setdeltax),
    ZU_KOSBIND(kJoystickTwinsSource, zu_joystick_setdeltay),
    ZU_KOSBIND(kJoystickTwinsSource, zu_joystick_setdeltaz),
    ZU_KOSBIND(kJoystickTwinsSource, zu_joystick_getbutton),
    ZU_KOSBIND(kJoystickTwinsSource, zu_joystick_setbutton),
};

}  // namespace

void zu_joystick_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kJoystickTwinsBindings, std::size(kJoystickTwinsBindings));
}
