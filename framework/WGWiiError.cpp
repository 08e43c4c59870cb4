/*
 * Stands in for the disc, pad and NAND error screen with bodies that draw nothing: the callbacks
 * return at once, and the lookups answer -1 or null whatever code they get.
 */
#include "WGWiiError.h"

int32_t WGWiiError::s_iDiscWaitCounter = 0;

void WGWiiError_ResetStatics() { WGWiiError::s_iDiscWaitCounter = 0; }

WGWiiError::WGWiiError() {}
WGWiiError::~WGWiiError() {}
void WGWiiError::SetDefaultMessages() {}
void WGWiiError::LoadAnimatedIcon() {}
void WGWiiError::PrintMessage(const char16_t*, int32_t) {}
void WGWiiError::clearerrorcallback() {}
void WGWiiError::dvderrorcallback(int32_t) {}
void WGWiiError::paderrorcallback(int32_t) {}
void WGWiiError::nanderrorcallback() {}
int32_t WGWiiError::GetDvdMessage(int32_t) { return -1; }
int32_t WGWiiError::GetPadMessage(int32_t) { return -1; }
int32_t WGWiiError::GetNandMessage(int32_t) { return -1; }
const char* WGWiiError::GetMessageId(int32_t) { return nullptr; }
const char16_t* WGWiiError::GetMessage(int32_t) { return nullptr; }
zu_bitmap* WGWiiError::GetIconFrame(int32_t) { return nullptr; }
// Stores the pointer only; neither this setter nor the destructor frees a picture, so its owner
// keeps it.
void WGWiiError::SetBackground(zu_bitmap* background) { m_pBackground = background; }
void WGWiiError::ShowMessage(int32_t) {}
void WGWiiError::DrawDiscWaiting() {}
