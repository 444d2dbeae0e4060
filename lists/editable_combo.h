// The editable combo box: an edit box with input-method support whose text the user types, a
// square arrow button at its right end, and the popup list that opens under both. Choosing a row
// (a click, or Up and Down whether the list is open or not) replaces the whole text with that
// item and closes the list; typing never searches or moves the list. Everything else, keys,
// characters, the mouse on the text part and the text commands, is the edit box's.
#pragma once

#include <cstdint>

#include "edit/ime_edit.h"
#include "lists/combo_core.h"

namespace tavro {

class CTavroEditableCombox : public ComboCore<CTavroIMEAssistEditControl> {
  public:
    explicit CTavroEditableCombox(TavroControlManager* manager);
    ~CTavroEditableCombox() override;

    // The edit box over the text part, (x, y) to (x + width - height, y + height), the button
    // square at its right end, the list under both; while the list is open, rect reaches down to
    // its bottom edge.
    int32_t Layout() override;
    // Nothing while hidden; otherwise the button, the open list and the edit box.
    void Draw(float elapsed) override;
    // The part that took the last press first, then the button, then the list; a part that
    // declines does not end the search: a move over the list also reaches the edit box.
    int32_t OnMouse(uint32_t message, int32_t x, int32_t y, uintptr_t wParam,
                    intptr_t lParam) override;
    // A chosen row's item replaces the whole text, selected; the rest as the combo core. The
    // combo core's OnFocusLost closes the list and leaves the text as typed.
    void OnNotify(int32_t senderId, NotifyCode code) override;

    virtual void AddItem(const char* text);
};

// DxControlCreateEditCombox: an editable combo set up (ID, size, place, visibility, the items of
// the items string: runs of CR and LF separate them), its text empty, appended to the manager's
// controls. Null, with nothing made, when there is no current font or its rows would have no
// height. Out of memory propagates and leaves no combo behind.
CTavroEditableCombox* CreateEditableCombox(TavroControlManager& manager, int32_t id, int32_t x,
                                           int32_t y, int32_t width, int32_t height,
                                           int32_t visible, const char* items);

}  // namespace tavro
