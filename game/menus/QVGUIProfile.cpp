#include "QVGUIProfile.h"

QVGUIProfile::Desc::Desc() {}

QVGUIProfile::Desc::~Desc() {}

QVGUIProfile::QVGUIProfile() {}

QVGUIProfile::~QVGUIProfile() {}
