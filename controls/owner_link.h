// How an embedded part tells its owner what happened: the notification codes, and the link (the
// owner and the code the owner gave the part) that the arrow buttons, the scroll bar and the
// popup list each keep. A notification reaches the owner as OnNotify(sender ID, code).
#pragma once

#include <cstdint>

namespace tavro {

class CTavroControl;

enum class NotifyCode : int32_t {
    kNone = 0,      // no code given yet
    kPress = 16,    // a press began on the part
    kRelease = 17,  // that press ended, wherever the pointer was
    // The codes owners give their parts, from 64 up: each must differ from the ones above and
    // from those the part itself uses.
    kButtonClicked = 64,  // a combo's arrow button was clicked
    kRowChosen = 65,      // a combo's popup list: a row was chosen (click, Up or Down)
    kScrolled = 66,       // a popup's scroll bar: the position moved
    kScrollUp = 67,       // the scroll bar's upper arrow was clicked
    kScrollDown = 68,     // its lower arrow was clicked
};

struct OwnerLink {
    // owner->OnNotify(senderId, what), when there is an owner.
    void Tell(int32_t senderId, NotifyCode what) const;
    // The code the owner gave the part: its click, its chosen row, its moved position.
    void TellCode(int32_t senderId) const { Tell(senderId, code); }

    CTavroControl* target = nullptr;  // the owner; not owned
    NotifyCode code = NotifyCode::kNone;
};

}  // namespace tavro
