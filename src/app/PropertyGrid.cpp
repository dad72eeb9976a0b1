/*
 * Builds a two-column property grid: typed items, the editor widgets that open over their values,
 * and the view that owns the tree and the description area. The view opens an editor through Edit
 * (a click on the value, a double click, Return or F2), and the delegate builds an input widget
 * that matches the item's kind. The delegate commits on Return or when focus leaves, and closes on
 * Escape. A commit goes through the view's Enter or PickOption to the item's own Enter or Pick,
 * and the view calls OnPropertyChanged only when the shown text changed. The delegate's open_ and
 * busy_ are shared across these steps: a Refused entry keeps open_ set, so the tree keeps that
 * editor even when the current row moves.
 */
#include "app/PropertyGrid.h"

#include "app/WindowMessages.h"
#include "platform/DigitRun.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace tandeo {

namespace {

// A decimal integer from the leading digits of `text` after an optional
// sign; no digits read as 0. Kept inside int.
int LeadingInteger(const QString& text)
{
    // The limit is one past int's maximum so that the magnitude of int's minimum still fits;
    // negating 2147483648 gives exactly int's minimum, and the clamp brings the same magnitude
    // without a sign back down to int's maximum.
    bool negative = false;
    constexpr quint64 limit = quint64(std::numeric_limits<int>::max()) + 1;
    auto value =
        static_cast<qint64>(ReadDigitRun(text, ReadSign(text, 0, negative), 10, limit).magnitude);
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

// Typed values may lie anywhere (the grid's owner judges them); only the
// arrows stay inside the item's range.
class CRangeSpinBox : public QSpinBox {
public:
    CRangeSpinBox(int minimum, int maximum, QWidget* parent)
        : QSpinBox(parent), minimum_(minimum), maximum_(maximum)
    {
        // The box itself accepts every int so that it never clamps a typed value; the item's
        // bounds are kept in minimum_ and maximum_ and only stepping uses them.
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }
    void stepBy(int steps) override
    {
        // The sum is taken in 64 bits so that stepping from a value near int's limits cannot
        // overflow. With a range of 0..10, a typed 25 stepped up gives 26, which is clamped to 10.
        const qint64 next = qint64(value()) + steps;
        setValue(static_cast<int>(std::clamp<qint64>(next, minimum_, maximum_)));
        // The text is selected again so that typing straight after an arrow replaces the number.
        selectAll();
    }

protected:
    StepEnabled stepEnabled() const override
    {
        // Each arrow is enabled only while the value is short of that bound; a typed value above
        // the maximum disables up and leaves down enabled.
        StepEnabled enabled = StepNone;
        if (value() < maximum_)
            enabled |= StepUpEnabled;
        if (value() > minimum_)
            enabled |= StepDownEnabled;
        return enabled;
    }

private:
    int minimum_;
    int maximum_;
};

// The widget the grid puts over an item's value.
class CPropertyEditor : public QWidget {
public:
    CPropertyEditor(CProperty* item, QWidget* parent) : QWidget(parent), item(item)
    {
        // The background is filled so that the item's text in the cell does not show through the
        // editor.
        setAutoFillBackground(true);
        row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
    }
    QToolButton* AddButton(const QString& text)
    {
        auto* button = new QToolButton(this);
        button->setText(text);
        // Buttons never take focus, so a click on one does not raise a focus-out on the input
        // widget and does not commit the entry before the button acts.
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        return button;
    }

    CProperty* item;
    QHBoxLayout* row;
    // createEditor sets exactly one of line, combo and spin, according to the item's kind; Commit
    // decides which one to read by testing them in that order.
    QLineEdit* line = nullptr;
    QComboBox* combo = nullptr;
    QSpinBox* spin = nullptr;
    // Commit compares the current entry with this and treats an unmoved combo as Dropped.
    int firstIndex = -1;  // the combo's entry when the editor opened
};

// The tree of a grid. An entry that waits for a correction keeps its
// editor even when the current row moves away.
class CPropertyTree : public QTreeWidget {
public:
    explicit CPropertyTree(QWidget* parent) : QTreeWidget(parent) {}
    CPropertyDelegate* delegate = nullptr;

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // The editor that waits for a correction ignores close requests from the view, such as a
        // move of the current row. Close clears open_ first, so its own request gets through.
        if (delegate && editor == delegate->OpenEditor())
            return;
        QTreeWidget::closeEditor(editor, hint);
    }
};

QPixmap Swatch(QRgb colour)
{
    QPixmap swatch(12, 12);
    swatch.fill(QColor(colour));
    // A frame, so that a colour like the background still shows.
    QPainter painter(&swatch);
    painter.setPen(Qt::darkGray);
    // The rectangle is shrunk by one pixel so that the frame's right and bottom edges fall inside
    // the 12 by 12 pixmap.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    return swatch;
}

}  // namespace

// --- items ------------------------------------------------------------------

CProperty::CProperty(EPropertyKind kind, const QString& label, const QString& description)
    : kind_(kind), description_(description)
{
    setText(0, label);
    // Editable is needed for editItem to open an editor; the view turns all edit triggers off, so
    // editing starts only through Edit.
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
}

void CProperty::SetText(const QString& text)
{
    // Column 1 is written only when the text differs, but the font is still checked. SetOriginal
    // calls this with an unchanged text after moving original_, and the bold state must follow.
    if (text != Text())
        setText(1, text);
    const bool modified = IsModified();
    QFont shown = font(1);
    if (shown.bold() != modified) {
        shown.setBold(modified);
        setFont(1, shown);
    }
}

void CProperty::SetOriginal(const QString& text)
{
    // The original is stored before the text is shown, so the new text compares equal to it and
    // shows as not bold.
    original_ = text;
    SetText(text);
}

EEntry CProperty::Enter(const QString& text)
{
    // Any text is taken as it is; items without their own Enter, such as file paths, rely on this.
    SetText(text);
    return EEntry::Taken;
}

CPropertyGroup::CPropertyGroup(const QString& label)
{
    setText(0, label);
    // Groups are neither selectable nor editable; Editable rejects them in any case, because they
    // are not CProperty.
    setFlags(Qt::ItemIsEnabled);
    QFont bold = font(0);
    bold.setBold(true);
    setFont(0, bold);
}

COptionProperty::COptionProperty(const QString& label, const QString& value,
                                 const QStringList& options, const QString& description,
                                 EPropertyKind kind)
    : CProperty(kind, label, description), options_(options)
{
    // The value is shown even when it names no option; Position then returns -1 and the combo
    // opens with no entry chosen.
    SetOriginal(value);
}

int COptionProperty::Position() const
{
    // The first case-insensitive match wins, so "TRUE" shown on a Boolean item gives position 0.
    for (int i = 0; i < options_.size(); ++i)
        if (options_[i].compare(Text(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool COptionProperty::Pick(int position)
{
    if (position < 0 || position >= options_.size())
        return false;
    // The shown text takes the option's own spelling, not the caller's.
    SetText(options_[position]);
    return true;
}

EEntry COptionProperty::Enter(const QString& text)
{
    for (int i = 0; i < options_.size(); ++i)
        if (options_[i].compare(text, Qt::CaseInsensitive) == 0)
            return Pick(i) ? EEntry::Taken : EEntry::Dropped;
    return EEntry::Dropped;
}

CBoolProperty::CBoolProperty(const QString& label, bool value, const QString& description)
    : COptionProperty(label, TextOf(value), {TextOf(true), TextOf(false)}, description,
                      EPropertyKind::Boolean)
{
}

QString CBoolProperty::TextOf(bool value)
{
    return value ? QCoreApplication::translate("tandeo::CPropertyView", "True")
                 : QCoreApplication::translate("tandeo::CPropertyView", "False");
}

CCbxProperty::CCbxProperty(const QString& label, const QString& value, const QStringList& options,
                           const QString& description)
    : COptionProperty(label, value, options, description, EPropertyKind::List)
{
}

bool CCbxProperty::Pick(int position)
{
    if (!COptionProperty::Pick(position))
        return false;
    // The position is recorded only after the base accepted it. When two options differ only in
    // case, Position would find the first of them, while picked_ keeps the one the user actually
    // chose.
    picked_ = position;
    return true;
}

CIntProperty::CIntProperty(const QString& label, int value, const QString& description)
    : CProperty(EPropertyKind::Integer, label, description)
{
    // Without a spin control the range stays 0..0 and spin_ stays false; the editor then hides the
    // arrows.
    SetOriginal(QString::number(value));
}

CIntProperty::CIntProperty(const QString& label, int value, int spinMinimum, int spinMaximum,
                           const QString& description)
    : CProperty(EPropertyKind::Integer, label, description), spin_(true), minimum_(spinMinimum),
      maximum_(spinMaximum)
{
    SetOriginal(QString::number(value));
}

EEntry CIntProperty::Enter(const QString& text)
{
    bool ok = false;
    // Surrounding blanks are ignored, so " 42 " is read as 42. Text that is not a number, or one
    // outside int, is Dropped and the value stays. No range is checked here.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return EEntry::Dropped;
    SetValue(value);
    return EEntry::Taken;
}

CColourProperty::CColourProperty(const QString& label, QRgb value, const QString& description)
    : CProperty(EPropertyKind::Colour, label, description),
      colour_(0xFF000000u | (value & 0xFFFFFFu))
{
    setIcon(1, Swatch(colour_));
    // QColor::name gives lowercase "#rrggbb"; it is raised to uppercase so that the text, and
    // therefore the bold comparison, stays uniform.
    SetOriginal(QColor(colour_).name().toUpper());
}

void CColourProperty::SetValue(QRgb colour)
{
    colour_ = 0xFF000000u | (colour & 0xFFFFFFu);
    setIcon(1, Swatch(colour_));
    SetText(QColor(colour_).name().toUpper());
}

EEntry CColourProperty::Enter(const QString& text)
{
    // QColor::fromString accepts the hex forms and colour names. The editor's line is read-only,
    // so only EnterText reaches this path; SetValue then drops any alpha.
    const QColor colour = QColor::fromString(text.trimmed());
    if (!colour.isValid())
        return EEntry::Dropped;
    SetValue(colour.rgb());
    return EEntry::Taken;
}

CFileProperty::CFileProperty(const QString& label, const QString& path, const QString& filter,
                             const QString& description)
    : CProperty(EPropertyKind::File, label, description), filter_(filter)
{
    SetOriginal(path);
}

CMyPropertyFontProperty::CMyPropertyFontProperty(const QString& label, const QFont& font,
                                                 const QString& description)
    : CProperty(EPropertyKind::Font, label, description), font_(font)
{
    SetOriginal(FontText(font));
}

void CMyPropertyFontProperty::SetValue(const QFont& font)
{
    font_ = font;
    SetText(FontText(font));
}

EEntry CMyPropertyFontProperty::Enter(const QString&)
{
    // Only the chooser makes a font.
    return EEntry::Dropped;
}

QString CMyPropertyFontProperty::FontText(const QFont& font)
{
    // A font sized in pixels has no point size (pointSizeF is not positive), so it shows its pixel
    // size with "px". Arial at 12 points, bold, gives "Arial, 12,Bold".
    const QString size = font.pointSizeF() > 0 ? QString::number(font.pointSizeF())
                                               : QString::number(font.pixelSize()) + "px";
    QString text = font.family() + ", " + size;
    // Any weight from Bold up counts, so heavier weights also show "Bold".
    if (font.weight() >= QFont::Bold)
        text +=
            QStringLiteral(",%1").arg(QCoreApplication::translate("tandeo::CPropertyView", "Bold"));
    if (font.italic())
        text += QStringLiteral(",%1").arg(
            QCoreApplication::translate("tandeo::CPropertyView", "Italic"));
    if (font.underline())
        text += QStringLiteral(",%1").arg(
            QCoreApplication::translate("tandeo::CPropertyView", "Underline"));
    if (font.strikeOut())
        text += QStringLiteral(",%1").arg(
            QCoreApplication::translate("tandeo::CPropertyView", "StrikeOut"));
    return text;
}

CPointProperty::CPointProperty(const QString& label, const QString& value, int xMinimum,
                               int xMaximum, int yMinimum, int yMaximum, const QString& description)
    : CProperty(EPropertyKind::Point, label, description), xMinimum_(xMinimum), xMaximum_(xMaximum),
      yMinimum_(yMinimum), yMaximum_(yMaximum)
{
    SetOriginal(value);
}

bool CPointProperty::ReadPoint(const QString& text, int& x, int& y)
{
    // The text is split at every comma, so "1,2,3" gives three parts and is rejected. "a, 5" gives
    // x 0, because there are no digits, and y 5.
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return false;
    x = LeadingInteger(parts[0].trimmed());
    y = LeadingInteger(parts[1].trimmed());
    return true;
}

int CPointProperty::X() const
{
    int x = 0, y = 0;
    // The text is parsed again on each call; nothing is cached.
    return ReadPoint(Text(), x, y) ? x : 0;
}

int CPointProperty::Y() const
{
    int x = 0, y = 0;
    return ReadPoint(Text(), x, y) ? y : 0;
}

EEntry CPointProperty::Enter(const QString& text)
{
    // The message box takes the focus; a second leave while it is up must
    // not stack another message.
    if (messageOpen_)
        return EEntry::Dropped;
    // Leaving the editor with the shown text unchanged is always Taken without any checks, so no
    // message appears for it.
    if (text.compare(Text(), Qt::CaseInsensitive) == 0)
        return EEntry::Taken;
    int x = 0, y = 0;
    QString message;
    // Only one message is shown: format first, then x, then y. With both ranges 0..100, "50, 200"
    // reports y's range, "between 0 and 100".
    if (!ReadPoint(text, x, y))
        message = QCoreApplication::translate("tandeo::CPropertyView", "Wrong input format! ");
    else if (x < xMinimum_ || x > xMaximum_)
        message = QCoreApplication::translate("tandeo::CPropertyView",
                                              "Please set value between %1 and %2! ")
                      .arg(xMinimum_)
                      .arg(xMaximum_);
    else if (y < yMinimum_ || y > yMaximum_)
        message = QCoreApplication::translate("tandeo::CPropertyView",
                                              "Please set value between %1 and %2! ")
                      .arg(yMinimum_)
                      .arg(yMaximum_);
    if (!message.isEmpty()) {
        // The flag is held for as long as Show runs.
        messageOpen_ = true;
        WindowMessages().Show(message, EMessageKind::Warning);
        messageOpen_ = false;
        return EEntry::Refused;
    }
    // The text is stored as typed, without rewriting it into a canonical "x, y" form.
    SetText(text);
    return EEntry::Taken;
}

// --- editors ----------------------------------------------------------------

CPropertyDelegate::CPropertyDelegate(CPropertyView* view) : QStyledItemDelegate(view), view_(view)
{
}

QWidget* CPropertyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const
{
    auto* item = dynamic_cast<CProperty*>(view_->Grid()->itemFromIndex(index));
    // An editor opens only for the value column of an enabled property, and never while another
    // editor is open. Returning nullptr refuses the edit.
    if (!item || index.column() != 1 || !item->IsEnabled() || open_)
        return nullptr;
    // createEditor is const, but the button lambdas and the filter need the delegate itself to set
    // busy_ and to commit.
    auto* self = const_cast<CPropertyDelegate*>(this);
    auto* editor = new CPropertyEditor(item, parent);
    QWidget* focus = nullptr;
    switch (item->Kind()) {
    case EPropertyKind::Option:
    case EPropertyKind::Boolean:
    case EPropertyKind::List: {
        auto* options = static_cast<COptionProperty*>(item);
        editor->combo = new QComboBox(editor);
        editor->combo->addItems(options->Options());
        int current = options->Position();
        // A list item reopens at the position last picked rather than at the first option whose
        // text matches.
        if (auto* list = dynamic_cast<CCbxProperty*>(item); list && list->PickedPosition() >= 0)
            current = list->PickedPosition();
        editor->combo->setCurrentIndex(current);
        // The entry as opened is kept so that Commit can tell whether the user moved it.
        editor->firstIndex = current;
        // activated fires only on a user's choice, so filling the combo and setting its index here
        // does not commit anything.
        connect(editor->combo, &QComboBox::activated, self,
                [self, editor] { self->Commit(editor); });
        focus = editor->combo;
        break;
    }
    case EPropertyKind::Integer: {
        auto* number = static_cast<CIntProperty*>(item);
        // An integer item without a spin control gets the range 0..0; its buttons are hidden just
        // below.
        editor->spin = new CRangeSpinBox(number->SpinMinimum(), number->SpinMaximum(), editor);
        if (!number->HasSpin())
            editor->spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        editor->spin->setValue(number->Value());
        focus = editor->spin;
        break;
    }
    default:
        // Colour, File, Font, Point and any other remaining kind get a single frameless line
        // filled with the shown text.
        editor->line = new QLineEdit(item->Text(), editor);
        editor->line->setFrame(false);
        focus = editor->line;
        break;
    }
    // The input widget is added before the second switch adds the buttons, so the buttons sit on
    // its right.
    editor->row->addWidget(focus);
    switch (item->Kind()) {
    case EPropertyKind::Colour:
        // The colour's text cannot be typed; Commit skips read-only lines, and only the two
        // buttons change the value.
        editor->line->setReadOnly(true);
        connect(editor->AddButton(QCoreApplication::translate("tandeo::CPropertyView", "Default")),
                &QToolButton::clicked, self, [self, editor] {
                    // busy_ is set while the chooser runs so that the focus it takes is not read
                    // as the user leaving. The view has already applied the value, so the editor
                    // is closed rather than committed.
                    self->busy_ = true;
                    self->view_->ChooseDefaultColour(editor->item);
                    self->busy_ = false;
                    self->Close(editor);
                });
        connect(editor->AddButton(QCoreApplication::translate("tandeo::CPropertyView", "Other...")),
                &QToolButton::clicked, self, [self, editor] {
                    self->busy_ = true;
                    self->view_->ChooseOtherColour(editor->item);
                    self->busy_ = false;
                    self->Close(editor);
                });
        break;
    case EPropertyKind::File:
        connect(editor->AddButton(QStringLiteral("...")), &QToolButton::clicked, self,
                [self, editor] {
                    self->busy_ = true;
                    // The dialog starts from the line's current text, which may be a typed path
                    // not yet entered.
                    const QString path = UserDialogs().GetOpenFileName(
                        static_cast<CFileProperty*>(editor->item)->Filter(), editor->line->text(),
                        QCoreApplication::translate("tandeo::CPropertyView", "Open Texture Image"));
                    self->busy_ = false;
                    // An empty path means the dialog was cancelled: focus goes back to the line
                    // and the editor stays open.
                    if (path.isEmpty()) {
                        editor->line->setFocus();
                        return;
                    }
                    editor->line->setText(path);
                    // The chosen path is entered through Commit, the same way as typed text.
                    self->Commit(editor);
                });
        break;
    case EPropertyKind::Font:
        editor->line->setReadOnly(true);
        connect(editor->AddButton(QStringLiteral("...")), &QToolButton::clicked, self,
                [self, editor] {
                    self->busy_ = true;
                    self->view_->ChooseFont(editor->item);
                    self->busy_ = false;
                    self->Close(editor);
                });
        break;
    default: break;
    }
    // With the proxy set, focusing the editor focuses its input widget. The filter sits on that
    // widget only; the buttons never take focus.
    editor->setFocusProxy(focus);
    focus->installEventFilter(self);
    // The editor is marked open only after it is fully built.
    open_ = editor;
    return editor;
}

void CPropertyDelegate::setEditorData(QWidget*, const QModelIndex&) const
{
    // The editor is filled when it opens; the values it shows later are the
    // user's, not the model's.
}

void CPropertyDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    // Commit() hands the value to the item itself.
}

void CPropertyDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const
{
    // The editor covers exactly the value cell.
    editor->setGeometry(option.rect);
}

QWidget* CPropertyDelegate::EditorOf(QObject* object) const
{
    // The walk goes from the filtered widget up through its parents to the CPropertyEditor that
    // holds it; nullptr if there is none.
    for (auto* widget = qobject_cast<QWidget*>(object); widget; widget = widget->parentWidget())
        if (dynamic_cast<CPropertyEditor*>(widget))
            return widget;
    return nullptr;
}

void CPropertyDelegate::Close(QWidget* editor)
{
    // open_ is cleared before the signal is emitted so that CPropertyTree's closeEditor lets this
    // close through.
    if (open_ == editor)
        open_ = nullptr;
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void CPropertyDelegate::Commit(QWidget* widget)
{
    auto* editor = static_cast<CPropertyEditor*>(widget);
    // A commit already running, such as one waiting on a point's message box, blocks a second one.
    // An editor that is no longer the open one is ignored.
    if (busy_ || open_ != editor)
        return;
    busy_ = true;
    EEntry result = EEntry::Dropped;
    if (editor->combo) {
        const int index = editor->combo->currentIndex();
        // Activating the same entry again is Dropped and the editor closes without a change.
        if (index != editor->firstIndex)
            result = view_->PickOption(editor->item, index) ? EEntry::Taken : EEntry::Dropped;
    } else if (editor->spin) {
        // cleanText is passed without prefix or suffix, and CIntProperty::Enter parses it.
        result = view_->Enter(editor->item, editor->spin->cleanText());
    } else if (editor->line && !editor->line->isReadOnly()) {
        result = view_->Enter(editor->item, editor->line->text());
    }
    busy_ = false;
    // On Refused the editor stays open and refocused, its text selected for retyping, and open_
    // keeps it from being closed.
    if (result == EEntry::Refused) {
        editor->setFocus();
        if (editor->line)
            editor->line->selectAll();
        return;
    }
    Close(editor);
}

bool CPropertyDelegate::eventFilter(QObject* object, QEvent* event)
{
    QWidget* editor = EditorOf(object);
    if (!editor || editor != open_)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Keys handled here are consumed, so the tree does not act on them as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Commit(editor);
            return true;
        }
        if (key == Qt::Key_Escape) {
            Close(editor);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Our own message boxes and choosers, and the combo's drop-down,
        // take the focus without the user leaving the item.
        if (busy_ || static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            return false;
        // Focus that moved to a widget inside the same editor does not commit.
        for (QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget())
            if (focus == editor)
                return false;
        // The event still returns false so that the widget handles its own focus-out.
        Commit(editor);
    }
    return false;
}

// --- the view ---------------------------------------------------------------

CPropertyView::CPropertyView(QWidget* parent) : QWidget(parent)
{
    auto* tree = new CPropertyTree(this);
    grid_ = tree;
    grid_->setColumnCount(2);
    grid_->setHeaderHidden(true);
    grid_->setUniformRowHeights(true);
    grid_->setIndentation(12);
    // Edit triggers are off; editors open only through Edit, called from the click, double-click
    // and key handlers below.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->header()->setStretchLastSection(true);
    grid_->installEventFilter(this);
    delegate_ = new CPropertyDelegate(this);
    // The tree needs the delegate so that its closeEditor override can check which editor is open.
    tree->delegate = delegate_;
    grid_->setItemDelegate(delegate_);

    auto* area = new QFrame(this);
    area->setFrameShape(QFrame::StyledPanel);
    name_ = new QLabel(area);
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    description_ = new QLabel(area);
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->addWidget(name_);
    areaLayout->addWidget(description_, 1);
    // The area is tall enough for three lines of text plus margins.
    area->setMinimumHeight(3 * fontMetrics().height() + 12);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(grid_, 1);
    layout->addWidget(area);

    connect(grid_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { ShowDescription(item); });
    // A single click edits only on the value column; a double click edits from either column.
    connect(grid_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 1)
            Edit(item);
    });
    connect(grid_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { Edit(item); });
}

CPropertyGroup* CPropertyView::AddGroup(const QString& label, CPropertyGroup* parent)
{
    auto* group = new CPropertyGroup(label);
    if (parent)
        parent->addChild(group);
    else
        grid_->addTopLevelItem(group);
    // A group spans both columns, and its button-face background sets it apart from the items on
    // the base colour.
    group->setFirstColumnSpanned(true);
    // The two tones: groups on the button face, items on the base.
    group->setBackground(0, palette().brush(QPalette::Button));
    return group;
}

CProperty* CPropertyView::Item(const QString& group, const QString& label) const
{
    // The whole tree is walked in order and the first match is returned. The group is matched by
    // the item's direct parent's label, so an equally named group further down is reached only if
    // no earlier match exists.
    for (QTreeWidgetItemIterator it(grid_); *it; ++it) {
        auto* item = dynamic_cast<CProperty*>(*it);
        auto* parent = item ? dynamic_cast<CPropertyGroup*>(item->parent()) : nullptr;
        if (parent && parent->Label() == group && item->Label() == label)
            return item;
    }
    return nullptr;
}

CProperty* CPropertyView::Editable(QTreeWidgetItem* item)
{
    auto* property = dynamic_cast<CProperty*>(item);
    // Groups, items that are not properties, and disabled items all give nullptr.
    return property && property->IsEnabled() ? property : nullptr;
}

bool CPropertyView::Changed(CProperty* item, const QString& before)
{
    // Only the text is compared: typing "true" over "True" is Taken but shows the same text, so
    // OnPropertyChanged is not called.
    if (item->Text() == before)
        return false;
    OnPropertyChanged(item);
    return true;
}

EEntry CPropertyView::Enter(CProperty* item, const QString& text)
{
    if (!Editable(item))
        return EEntry::Dropped;
    const QString before = item->Text();
    const EEntry result = item->Enter(text);
    if (result == EEntry::Taken)
        Changed(item, before);
    return result;
}

bool CPropertyView::EnterText(QTreeWidgetItem* item, const QString& text)
{
    CProperty* property = Editable(item);
    return property && Enter(property, text) == EEntry::Taken;
}

bool CPropertyView::PickOption(QTreeWidgetItem* item, int position)
{
    auto* options = dynamic_cast<COptionProperty*>(Editable(item));
    if (!options)
        return false;
    const QString before = options->Text();
    // Pick fails outside the option list, and nothing changes then.
    if (!options->Pick(position))
        return false;
    Changed(options, before);
    return true;
}

bool CPropertyView::ChooseOtherColour(QTreeWidgetItem* item)
{
    auto* colour = dynamic_cast<CColourProperty*>(Editable(item));
    if (!colour)
        return false;
    // The chooser starts at the current colour; a cancelled chooser returns false and changes
    // nothing.
    QRgb picked = colour->Value();
    if (!UserDialogs().PickColour(picked))
        return false;
    const QString before = colour->Text();
    colour->SetValue(picked);
    Changed(colour, before);
    return true;
}

bool CPropertyView::ChooseDefaultColour(QTreeWidgetItem* item)
{
    auto* colour = dynamic_cast<CColourProperty*>(Editable(item));
    if (!colour)
        return false;
    const QString before = colour->Text();
    // The default is the palette's button colour, the same colour the group rows use.
    colour->SetValue(DefaultColour());
    Changed(colour, before);
    return true;
}

bool CPropertyView::BrowseFile(QTreeWidgetItem* item)
{
    auto* file = dynamic_cast<CFileProperty*>(Editable(item));
    if (!file)
        return false;
    const QString path = UserDialogs().GetOpenFileName(
        file->Filter(), file->Text(),
        QCoreApplication::translate("tandeo::CPropertyView", "Open Texture Image"));
    // The path is entered through the file item's plain Enter; an empty path from a cancelled
    // dialog returns false.
    return !path.isEmpty() && Enter(file, path) == EEntry::Taken;
}

bool CPropertyView::ChooseFont(QTreeWidgetItem* item)
{
    auto* font = dynamic_cast<CMyPropertyFontProperty*>(Editable(item));
    if (!font)
        return false;
    QFont picked = font->Value();
    if (!UserDialogs().PickFont(picked))
        return false;
    const QString before = font->Text();
    font->SetValue(picked);
    Changed(font, before);
    return true;
}

QRgb CPropertyView::DefaultColour() const
{
    return palette().color(QPalette::Button).rgb();
}

QString CPropertyView::DescriptionText() const
{
    return description_->text();
}

void CPropertyView::Edit(QTreeWidgetItem* item)
{
    // While an entry waits for a correction, the requested item is ignored. The current row goes
    // back to the editor's row, found from the editor's centre, and focus returns to the editor.
    if (QWidget* open = delegate_->OpenEditor()) {
        // An entry waits for a correction; it keeps the focus.
        const QModelIndex editing = grid_->indexAt(open->geometry().center());
        if (editing.isValid())
            grid_->setCurrentIndex(editing);
        open->setFocus();
        return;
    }
    if (!Editable(item))
        return;
    // The current item is moved to the value column first, then editItem calls createEditor.
    grid_->setCurrentItem(item, 1);
    grid_->editItem(item, 1);
}

void CPropertyView::OnPropertyChanged(CProperty*) {}

bool CPropertyView::eventFilter(QObject* object, QEvent* event)
{
    if (object == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return, Enter and F2 open the current item's editor only when that item is editable; any
        // other key passes on to the tree.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) &&
            Editable(grid_->currentItem())) {
            Edit(grid_->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(object, event);
}

void CPropertyView::ShowDescription(QTreeWidgetItem* item)
{
    auto* property = dynamic_cast<CProperty*>(item);
    // The name shows the label of a group or an item; the description is shown only for
    // properties, and both are cleared when there is no current item.
    name_->setText(item ? item->text(0) : QString());
    description_->setText(property ? property->Description() : QString());
}

}  // namespace tandeo
