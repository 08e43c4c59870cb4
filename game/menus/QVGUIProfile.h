// The profile card of the menus: one player's card on the profile screens
// (its head, name, goal and the buttons to create or delete the profile),
// a widget made by the object factory under the class name "QVGUIProfil"
// with its own description record.
//
// STAND-IN until the menus build the card: a bare widget (the framework's
// WGWidget) and a bare description (WGWidget::Desc), so that screen files
// naming the class make an ordinary widget.
#pragma once
#include "WGWidget.h"

class QVGUIProfile : public WGWidget {
public:
    struct Desc : public WGWidget::Desc {
        Desc();
        ~Desc() override;
    };

    QVGUIProfile();
    ~QVGUIProfile() override;
};
