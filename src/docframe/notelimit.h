#pragma once
// The multi-line note edit with a typing limit.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace velko::doc {

// Typing, pasting, dropping or composing into the note stops at `maxTyped`
// characters, as a line edit's maximum length does: what would go past it
// is refused before it lands, with a beep, so the operator sees the note end
// there, none of it is cut unseen at the save, and undo only ever meets
// accepted text. A text the program puts there (a stored note, through
// setPlainText) stays whole, even when longer; typing then adds nothing
// until the note is shorter than the limit.
class NoteEdit : public QPlainTextEdit {
public:
    NoteEdit(int maxTyped, QWidget* parent) : QPlainTextEdit(parent), m_max(maxTyped) {}

    int maxTyped() const { return m_max; }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString t = e->text();
        const bool newLine = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // With Ctrl a key is a command (undo, paste...), whatever text it carries.
        const bool command = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        const bool inserts = newLine || (!command && !t.isEmpty() && (t.at(0).isPrint() || t.at(0) == u'\t'));
        if (inserts && room() < (newLine ? 1 : int(t.size()))) {
            // Taken here: passed on, a dialog would press its default button.
            e->accept();
            QApplication::beep();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }

    void inputMethodEvent(QInputMethodEvent* e) override
    {
        const QString t = e->commitString();
        const int n = fitting(t);
        if (n == t.size()) {
            QPlainTextEdit::inputMethodEvent(e);
            return;
        }
        QInputMethodEvent cut(e->preeditString(), e->attributes());
        cut.setCommitString(t.left(n), e->replacementStart(), e->replacementLength());
        QApplication::beep();
        QPlainTextEdit::inputMethodEvent(&cut);
    }

    // Paste, middle-click and drop all come here.
    void insertFromMimeData(const QMimeData* source) override
    {
        // The edit takes plain text only, whatever else the source offers.
        const QString t = source->text();
        const int n = fitting(t);
        if (n == t.size()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        QApplication::beep();
        if (n == 0)
            return;
        QMimeData cut;
        cut.setText(t.left(n));
        QPlainTextEdit::insertFromMimeData(&cut);
    }

private:
    // What may still be typed: a selection goes when the typing replaces it.
    int room() const
    {
        const QTextCursor c = textCursor();
        return m_max - (document()->characterCount() - 1 - (c.selectionEnd() - c.selectionStart()));
    }

    // How much of `t` fits, not splitting a character of two code units.
    int fitting(const QString& t) const
    {
        int n = std::clamp(room(), 0, int(t.size()));
        if (n > 0 && n < t.size() && t.at(n - 1).isHighSurrogate())
            --n;
        return n;
    }

    int m_max;
};

} // namespace velko::doc
