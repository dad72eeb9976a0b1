#pragma once
// The style grid of a source page. It owns the page's style block, the one
// the page's source draws with, shows every field as an item (one per row
// of StyleGridRows, bound to its setting in StyleSettings), checks what
// the user enters and writes it into the block, and enables the items the
// brush type, the shadow switch and the font's vertical mark allow.

#include "app/PropertyGrid.h"
#include "app/StyleGridRows.h"
#include "source/LineStyle.h"
#include "source/StyleSettings.h"

#include <functional>
#include <vector>

namespace tandeo {

class CSupView;

class CSupPropertyView : public CPropertyView {
    Q_OBJECT
public:
    // Builds the grid from the block's values at this time.
    explicit CSupPropertyView(CSupView* page, QWidget* parent = nullptr);

    SSourceStyle style;

    void BuildGrid();
    // Shows every field of `style` again.
    void RefreshGrid();
    // The enable rules for a page with a text source.
    void SetTextMode();

    // Runs after every change of the block the grid takes from the user;
    // the page renders its selected line again.
    std::function<void()> onStyleChanged;

protected:
    void OnPropertyChanged(CProperty* item) override;

private:
    // An item of the grid with the row it was built from and the setting
    // it edits.
    struct SRowItem {
        const SStyleGridRow* row;
        const SStyleSetting* setting;
        CProperty* item;
    };

    CProperty* MakeItem(CPropertyGroup* group, const SStyleGridRow& row,
                        const SStyleSetting& setting);
    // Shows the setting's value in the item.
    void ShowRow(const SRowItem& entry);
    const SRowItem* EntryOf(const CProperty* item) const;
    // The first item that edits the setting `key`.
    const SRowItem* EntryOf(const char* key) const;
    // Whether the row's rule lets it be edited with the style as it is.
    bool RuleAllows(const SStyleGridRow& row) const;
    // Applies the rules of enabling that read the setting `key` again.
    void EnableRowsFollowing(const char* key);

    CSupView* page_;
    std::vector<SRowItem> items_;
};

}  // namespace tandeo
