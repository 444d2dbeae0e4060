// The creation both combo boxes share: refused without rows of some height (the list could not
// be laid out), then set up (ID, size, place, visibility, the items of the items string in order)
// and only then handed to the manager, so a failure leaves nothing half-made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/manager.h"
#include "draw/context.h"
#include "lists/popup_list.h"
#include "lists/split_items.h"
#include "text/text_draw.h"

namespace tavro {

template <class Combo>
Combo* CreateCombo(TavroControlManager& manager, int32_t id, int32_t x, int32_t y, int32_t width,
                   int32_t height, int32_t visible, const char* items) {
    if (CTavroPopupListBox::RowHeightOf(CurrentFontOf(*manager.owner)) <= 0)
        return nullptr;
    auto combo = std::make_unique<Combo>(&manager);
    combo->id = id;
    combo->SetSize(width, height);
    combo->SetPosition(x, y);
    combo->SetVisible(visible);
    for (const std::string& item : SplitItems(*manager.owner->platform().codePage, items)) {
        if (!item.empty())
            combo->AddItem(item.c_str());
    }
    return manager.AddControl(std::move(combo));
}

}  // namespace tavro
