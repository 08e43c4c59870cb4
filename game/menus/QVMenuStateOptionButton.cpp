/*
 * Creates a page whose widgets all come from its screen file; the class keeps no state and does no
 * work per update, and CreateLogos reports failure when the file adds nothing.
 */
#include "QVMenuStateOptionButton.h"

namespace {

constexpr const char* kQVButtonHelpScreenName = "OptionButton";
constexpr const char* kQVButtonHelpScreenFile = "config/Screen/OptionButton";

}  // namespace

QVMenuStateOptionButton::QVMenuStateOptionButton() : QVMenuScreen(), QVState() {}

QVMenuStateOptionButton::~QVMenuStateOptionButton() {}

void QVMenuStateOptionButton::InitState()
{
    QVMenuScreenDesc desc(kQVButtonHelpScreenName, 1);
    Create(&desc);
}

void QVMenuStateOptionButton::UpdateState() {}

void QVMenuStateOptionButton::EndState() {}

int32_t QVMenuStateOptionButton::CreateLogos() { return AddWidgets(kQVButtonHelpScreenFile) ? 1 : 0; }
