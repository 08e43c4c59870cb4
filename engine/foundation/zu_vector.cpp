#include "zu_vector.h"

#include "zu_driver.h"

float zu_vector3d::Length() const
{
    if (IsZero()) return 0.0f;
    return zu_driver_sqrt(x * x + y * y + z * z);
}

void zu_vector3d::BetterNormalize()
{
    if (IsZero()) return;
    float length = Length();
    // A vector so small that its squared length underflows has no direction
    // the driver's root can give: leave it.
    if (!(length > 0.0f)) return;
    x /= length;
    y /= length;
    z /= length;
}
