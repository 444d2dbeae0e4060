// The drop-down list of the combo boxes: a framed column of item strings, one row per item, one
// highlighted row, a vertical scroll bar along its right edge, and a notification to its owner
// when a row is clicked. Each combo owns one, places it under itself, shows and hides it, gives
// it its items and hands it the mouse messages that fall on it; the popup never takes the focus
// and has no keys of its own (the owner moves the row with SelectPrevious and SelectNext).
//
// There is one current index: the row under the mouse, the row Up and Down move and the row a
// click chooses. It is not kept inside the items (it may be -1 or point past the last one); the
// owner reads the choice through CurrentText, which is "" for such an index.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/control.h"
#include "controls/press.h"
#include "controls/scroll_bar.h"
#include "lists/item_list.h"

namespace tavro {

class FONTTEXSET;

class CTavroPopupListBox : public CTavroControl {
  public:
    // The rows' height for a font: its registered height, or, for a font registered with a
    // height of 0 or less (a negative height asks for the cell height), the cell height GDI
    // reports for it. 0 when there is no font or no usable height: a popup cannot lay out rows
    // then, and the combos are not created.
    static int32_t RowHeightOf(FONTTEXSET* font);

    // Takes the text drawer's current font (and the row height from it) and lays out one row.
    explicit CTavroPopupListBox(TavroControlManager* manager);
    ~CTavroPopupListBox() override;

    // Snaps the height to whole rows (at least one) and lays out the list, its inner part, the
    // highlighted row and the scroll bar along the right edge.
    int32_t Layout() override;
    void Draw(float elapsed) override;
    int32_t OnMouse(uint32_t message, int32_t x, int32_t y, uintptr_t wParam,
                    intptr_t lParam) override;
    // Hidden, the popup ends any press on it or on its scroll bar: a hidden control never keeps
    // the mouse captured.
    void SetVisible(int32_t value) override;
    void SetZ(float newZ) override;
    // From the scroll bar (kScrolled when its position moved); every one is passed on to the
    // owner as kRelease.
    void OnNotify(int32_t senderId, NotifyCode code) override;

    virtual void SetNotifyTarget(CTavroControl* newTarget, NotifyCode code);
    // Appends a copy of text (null adds nothing); the scroll bar's range follows the count.
    virtual void AddItem(const char* text);
    virtual int32_t GetHeight() { return height; }

    // The next or previous row becomes current (kept at the ends), then the owner is told with
    // the notification code.
    void SelectNext();
    void SelectPrevious();
    // The keys an owning combo passes on: WM_KEYDOWN of Up or Down selects the previous or next
    // row (whether the list is open or not). True when the key was one of them.
    bool OnSelectionKey(uint32_t message, uintptr_t virtualKey);
    // Navigation inside the open list: the current row moves by delta (kept at the ends) and
    // scrolls into view; the owner is not told, nothing is chosen yet.
    void MoveCurrent(int32_t delta);
    // The current row chosen: the owner is told with the notification code.
    void ChooseCurrent() { ownerLink.TellCode(id); }

    bool usable() const { return rowHeight > 0; }
    int32_t ItemCount() const { return items.Count(); }
    // The current item's text, or "" when the index lies outside the items.
    const char* CurrentText() const;
    int32_t ScrollPos() const { return scrollBar->position; }

    FONTTEXSET* font = nullptr;  // not owned
    int32_t rowHeight = 0;
    int32_t rowCount = 0;
    ItemList items;
    std::unique_ptr<CTavroVScrollBar> scrollBar;
    CTavroControl* activeChild = nullptr;  // the scroll bar while it handles a press; not owned
    int32_t borderWidth = 1;
    int32_t textInset = 2;
    int32_t scrollBarWidth = 16;
    int32_t currentIndex = 0;
    Rect innerRect{0, 0, 0, 0};      // the list inside its border: the rows
    Rect highlightRect{0, 0, 0, 0};  // the current row, clipped to the inner part
    Rect listRect{0, 0, 0, 0};       // rect without the scroll bar strip
    uint32_t frameColor = 0xC0C0C0C0u;
    uint32_t backgroundColor = 0xC0808080u;
    uint32_t highlightColor = 0xC00080FFu;
    uint32_t textColor = 0xC0000000u;
    uint32_t selectedTextColor = 0xC0FFFFFFu;
    OwnerLink ownerLink;  // the owner and the code for a chosen row
    // A left-button press that began in the list; the capture brings its release here.
    PressTracker press{PressTracker::Capture::kWhilePressed};

  private:
    void LayoutHighlight();
    void DrawRows();
};

}  // namespace tavro
