// The note edit's typing limit, driven by real keys, pastes and input
// method commits: nothing past the limit lands, a stored longer note stays
// whole, and undo takes back what was typed.
#include "docframe/notelimit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace velko::doc;

namespace {

// Each way text comes in, into a note of limit 10 that holds `before`.
TEST(NoteEdit, NothingPastTheLimitLandsWhicheverWayItComes)
{
    struct Case {
        const char* how;
        QString before, input, after;
    };
    const QString ten = QStringLiteral("0123456789");
    for (const Case& c : {
             Case{"typed", QString(), QStringLiteral("abcdefghijkl"), QStringLiteral("abcdefghij")},
             Case{"typed at the limit", ten, QStringLiteral("x"), ten},
             Case{"return at the limit", ten, QStringLiteral("\n"), ten},
             Case{"return below it", QStringLiteral("abc"), QStringLiteral("\n"), QStringLiteral("abc\n")},
             Case{"pasted", QStringLiteral("ab"), QStringLiteral("cdefghijklmn"), QStringLiteral("abcdefghij")},
             Case{"pasted whole", QStringLiteral("ab"), QStringLiteral("cdef"), QStringLiteral("abcdef")},
             Case{"composed", QStringLiteral("备注"), QStringLiteral("中文输入法提交了十个字"),
                  QStringLiteral("备注中文输入法提交了")},
             Case{"pasted, no pair split", QStringLiteral("123456789"), QStringLiteral("😀"),
                  QStringLiteral("123456789")},
         }) {
        SCOPED_TRACE(c.how);
        NoteEdit e(10, nullptr);
        e.show();
        e.setPlainText(c.before);
        e.moveCursor(QTextCursor::End);
        const QByteArray how(c.how);
        if (how.startsWith("pasted")) {
            QApplication::clipboard()->setText(c.input);
            QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
        } else if (how == "composed") {
            QInputMethodEvent ime;
            ime.setCommitString(c.input);
            QApplication::sendEvent(&e, &ime);
        } else if (c.input == "\n") {
            QTest::keyClick(&e, Qt::Key_Return);
        } else {
            QTest::keyClicks(&e, c.input);
        }
        EXPECT_EQ(e.toPlainText(), c.after);
    }
}

// A stored note longer than the limit opens whole and takes nothing more;
// typing over a selection is measured after the selection goes.
TEST(NoteEdit, AStoredLongerNoteStaysWholeAndTypingReplacesASelection)
{
    NoteEdit e(10, nullptr);
    e.show();
    const QString stored(15, QChar(u'备'));
    e.setPlainText(stored);
    EXPECT_EQ(e.toPlainText(), stored);
    e.moveCursor(QTextCursor::End);
    QTest::keyClicks(&e, "xy");
    QApplication::clipboard()->setText(QStringLiteral("pq"));
    e.paste();
    EXPECT_EQ(e.toPlainText(), stored);
    // Deleting is free; undo brings the stored text back whole.
    QTest::keyClick(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.toPlainText(), stored.left(14));
    e.undo();
    EXPECT_EQ(e.toPlainText(), stored);
    // Eight of 15 selected: 7 stay, 3 may be typed over them.
    QTextCursor c = e.textCursor();
    c.setPosition(7);
    c.setPosition(15, QTextCursor::KeepAnchor);
    e.setTextCursor(c);
    QTest::keyClicks(&e, "abcd");
    EXPECT_EQ(e.toPlainText(), stored.left(7) + QStringLiteral("abc"));
}

// What was refused leaves no step behind: undo walks back through the typing.
TEST(NoteEdit, UndoAfterARefusalTakesBackWhatWasTyped)
{
    NoteEdit e(5, nullptr);
    e.show();
    QTest::keyClicks(&e, "abc");
    QTest::keyClick(&e, Qt::Key_Return);
    QTest::keyClicks(&e, "defgh");
    EXPECT_EQ(e.toPlainText(), QStringLiteral("abc\nd"));
    QString seen = e.toPlainText();
    for (int i = 0; i < 10 && e.document()->isUndoAvailable(); ++i) {
        QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_LE(e.toPlainText().size(), 5);
        seen = e.toPlainText();
    }
    EXPECT_EQ(seen, QString());
}

} // namespace
