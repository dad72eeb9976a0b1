/*
 * Provides the in-place editors for the cells of the line list. CListEditBase ends an edit only
 * once: it reports the row, column and text through Reported on Enter or focus loss, sends nothing
 * on Esc, and then hides. CTimeEdit treats its one selected character as the caret over eleven
 * fixed characters. Typing overwrites that digit and steps past the colons, and the tens of
 * minutes and seconds are capped at 5. CPointEdit lets through only typed digits and editing keys,
 * and widens toward widest_ as its text grows.
 */
#include "app/ListEditors.h"

#include <QKeyEvent>

#include <algorithm>

namespace tandeo {

namespace {

// Positions 2, 5 and 8 hold the colons of "HH:MM:SS:cc"; the digits sit at 0-1, 3-4, 6-7 and 9-10.
bool IsSeparator(int position)
{
    return position == 2 || position == 5 || position == 8;
}

}  // namespace

CListEditBase::CListEditBase(int row, int column, QWidget* parent)
    : QLineEdit(parent), row_(row), column_(column)
{
    setAlignment(Qt::AlignCenter);
    setFrame(true);
}

void CListEditBase::End(bool report)
{
    // Any later call returns here, so there is never a second report. An example is the focus-out
    // that can follow the hide() of an edit already ended by Enter.
    if (ended_)
        return;
    ended_ = true;
    if (report)
        emit Reported(row_, column_, text());
    hide();
}

bool CListEditBase::event(QEvent* event)
{
    // Enter, Esc, Delete and keys with Ctrl belong to the editor, never to
    // a menu shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Escape || key->key() == Qt::Key_Delete ||
            (key->modifiers() & Qt::ControlModifier)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

// Losing the focus counts as confirming the edit, so the text is reported unless End already ran.
void CListEditBase::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    End(true);
}

CTimeEdit::CTimeEdit(int row, int column, const QString& text, QWidget* parent)
    : CListEditBase(row, column, parent)
{
    setText(text);
    setMaxLength(11);
}

int CTimeEdit::Position() const
{
    // The single selected character serves as the caret; with no selection the plain cursor
    // position stands in.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void CTimeEdit::SelectAt(int position)
{
    // Positions run 0 to 10, so the spot after the last character is never selected. A separator
    // is selected only if a caller passes one.
    position = std::clamp(position, 0, 10);
    setSelection(position, 1);
}

void CTimeEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    SelectAt(0);
}

void CTimeEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    int p = cursorPositionAt(event->position().toPoint());
    // A click on a colon or past the end selects the digit before it: a click at 5 selects 4, and
    // a click at 11 selects 10.
    if (IsSeparator(p) || p == 11)
        p -= 1;
    SelectAt(p);
}

void CTimeEdit::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging selects nothing more than the one character.
    event->accept();
}

void CTimeEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click acts like a single press, so no word selection takes place.
    mousePressEvent(event);
}

void CTimeEdit::Type(QChar digit)
{
    const int p = Position();
    if (IsSeparator(p) || p < 0 || p > 10)
        return;
    // Positions 3 and 6 are the tens of minutes and of seconds: typing 8 at position 3 stores '5'.
    if ((p == 3 || p == 6) && digit > QChar('5'))
        digit = QChar('5');
    QString t = text();
    // Short text is padded with '0' to 11 characters so that index p exists before it is
    // overwritten.
    if (t.size() < 11)
        t = t.leftJustified(11, QChar('0'));
    t[p] = digit;
    setText(t);
    // After the second digit of a pair the colon is skipped: typing at 1 selects 3. Position 10
    // stays at 10.
    const int next = (p == 1 || p == 4 || p == 7) ? p + 2 : p + 1;
    SelectAt(std::min(next, 10));
}

void CTimeEdit::keyPressEvent(QKeyEvent* event)
{
    const int b = Position();
    switch (event->key()) {
    case Qt::Key_Left:
    // Stepping back jumps over a colon, from 3 to 1 for example, and stops at 0. Right and Down
    // mirror this, stopping at 10.
    case Qt::Key_Up: SelectAt(std::max(0, (b == 3 || b == 6 || b == 9) ? b - 2 : b - 1)); return;
    case Qt::Key_Right:
    case Qt::Key_Down: SelectAt(std::min(10, (b == 1 || b == 4 || b == 7) ? b + 2 : b + 1)); return;
    case Qt::Key_Home: SelectAt(0); return;
    case Qt::Key_End: SelectAt(10); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: End(true); return;
    case Qt::Key_Escape: End(false); return;
    default: break;
    }
    const QString typed = event->text();
    // Only a single typed digit gets through; nothing reaches QLineEdit, so the text changes in no
    // other way.
    if (typed.size() == 1 && typed[0] >= QChar('0') && typed[0] <= QChar('9'))
        Type(typed[0]);
    // Every other key is swallowed.
}

CPointEdit::CPointEdit(int row, int column, const QString& text, int widest, QWidget* parent)
    : CListEditBase(row, column, parent), widest_(widest)
{
    setText(text);
    // With no context menu, text cannot be pasted through a menu.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void CPointEdit::Widen()
{
    // Grows only, never shrinks. With a width of 40, widest_ of 80 and text needing 95, the editor
    // becomes 80; if it is already wider than widest_, it keeps its width.
    const int wanted = fontMetrics().horizontalAdvance(text()) + 5;
    if (wanted > width())
        resize(std::min(wanted, std::max(widest_, width())), height());
}

void CPointEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: End(true); return;
    case Qt::Key_Escape: End(false); return;
    default: break;
    }
    if (event->matches(QKeySequence::Paste))
        return;  // nothing but typed digits
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed[0].isPrint();
    // Printable non-digits are dropped, while non-printable keys such as Backspace and the arrows
    // go on to QLineEdit.
    if (printable && !(typed.size() == 1 && typed[0] >= QChar('0') && typed[0] <= QChar('9')))
        return;  // digits only
    QLineEdit::keyPressEvent(event);
    // Only a printable key, which here is a digit, can lengthen the text.
    if (printable)
        Widen();
}

}  // namespace tandeo
