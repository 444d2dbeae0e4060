// What both combo boxes are besides their text part: the square arrow button at the right end,
// the popup list that opens under both, the part that took the last press (the active child),
// opening and closing the list, the keys that move or close it, the parts' notifications, and the
// end of the button's press when the focus goes. TextPart is the control the text shows in: the
// control base for the static combo (it draws its own box), the input-method edit box for the
// editable one. Each combo adds how its text part shows a chosen row, its layout, drawing and
// mouse routing.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/buttons.h"
#include "controls/control.h"
#include "lists/popup_list.h"

namespace tavro {

template <class TextPart>
class ComboCore : public TextPart {
  public:
    // The list (hidden, pinned in front of every other control) and the button, each telling
    // this combo.
    explicit ComboCore(TavroControlManager* manager);
    // The button and the popup (with its scroll bar) go before the text part; each gives back a
    // capture it holds as it goes, so none is left with a destroyed control.
    ~ComboCore() override;

    // WM_KEYDOWN of Up or Down chooses the previous or next row, whether the list is open or not
    // (the text changes at once); Escape closes an open list. Every other key, Escape with the
    // list closed included, is the text part's (the static combo's box takes none).
    // With the keyboard option, first: Alt+Down (WM_SYSKEYDOWN) or F4 opens or closes the list,
    // and Enter in an open list chooses the highlighted row.
    int32_t OnKey(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // TAVRO_NAV_ACTIVATE opens the list or chooses its highlighted row; in an open list
    // TAVRO_NAV_UP and TAVRO_NAV_DOWN move the highlight and TAVRO_NAV_CANCEL closes it. The
    // other actions, and these with the list closed, are the manager's.
    bool OnNavigate(int32_t action) override;
    // Ends a press on the button (released later it must not open the list of a combo without
    // the focus), closes the list, then the text part's own handling.
    void OnFocusLost() override;

    virtual void OpenList();
    virtual void CloseList();

    bool listOpen() const { return popup->IsVisible() != 0; }

    CTavroControl* activeChild = nullptr;  // the popup or the button, after its press; not owned
    std::unique_ptr<CTavroPopupListBox> popup;
    std::unique_ptr<CTavroTriangleButton> button;

  protected:
    // The button on the square at textBox's right end, the list under textBox as wide as the
    // whole combo (its height stays snapped to rows); while the list is open, rect reaches down
    // to its bottom edge, so hit tests cover it.
    void LayoutParts(const Rect& textBox);
    // The button, then the list (which draws only while open).
    void DrawParts(float elapsed);
    // A chosen row closes the list (the combo has shown its text first), a button click opens it,
    // a press on either part focuses the combo and its release ends the active child.
    void OnPartNotify(NotifyCode code);
    // After a row the user chose was shown: TAVRO_NOTIFY_CHOICE when it changed the text.
    void ChoiceShown(bool textChanged);
};

}  // namespace tavro
