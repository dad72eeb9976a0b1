/*
 * Makes the two pages as tabs, bottom/right at index 0, telling each page whether it is the
 * top/left one.
 */
#include "app/TandeoView.h"

#include "app/SupView.h"
#include "platform/MessageTexts.h"

namespace tandeo {

CTandeoView::CTandeoView(CTandeoApp* app, QWidget* parent) : QTabWidget(parent)
{
    pages_[0] = new CSupView(app, false);
    pages_[1] = new CSupView(app, true);
    addTab(pages_[0], BottomRightPageName());
    addTab(pages_[1], TopLeftPageName());
    setDocumentMode(true);
}

CSupView* CTandeoView::ActivePage() const
{
    // Any index other than 1, including -1 when there is no tab, gives bottom/right.
    return currentIndex() == 1 ? pages_[1] : pages_[0];
}

}  // namespace tandeo
