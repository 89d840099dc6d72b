/*
 * Shows the tips dialog for adjusting a grid's columns and keeps grid layouts as .ini files. One
 * dialog object serves the whole run, so its font size and confirmed flag carry over from one
 * showing to the next. Saving and loading both get their path from gridLayoutPath, so the same
 * name leads to the same file.
 */
#include "platform/grid.h"
#include "platform/appdir.h"
#include "platform/modal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QVBoxLayout>

namespace velko {

// ---- layout tips and files ----

TF_GridMsg::TF_GridMsg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("列表信息界面布局调整操作提示"));
    auto* lay = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("操作提示："), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    lay->addWidget(title);
    lay->addWidget(new QLabel(QStringLiteral("您可以用鼠标调整当前列表中的列的宽度，"), this));
    lay->addWidget(new QLabel(QStringLiteral("可以使用鼠标移动列的位置。"), this));
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("调整结束后使用"), this));
    auto* right = new QLabel(QStringLiteral("鼠标右键"), this);
    right->setStyleSheet(QStringLiteral("color: red;"));
    line->addWidget(right);
    line->addWidget(new QLabel(QStringLiteral("保存调整的结果。"), this));
    line->addStretch();
    lay->addLayout(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定(F5)"), this);
    auto* quit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    quit->setObjectName(QStringLiteral("btnExit"));
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    lay->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TF_GridMsg::btnOKClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_GridMsg::btnOKClick()
{
    m_confirmed = true;
    accept();
}

void TF_GridMsg::showEvent(QShowEvent* e)
{
    if (m_fontSize > 0) {
        QFont f = font();
        f.setPointSize(m_fontSize);
        setFont(f);
    }
    QDialog::showEvent(e);
}

void TF_GridMsg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        btnOKClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

TF_GridMsg& F_GridMsg()
{
    // Kept for the whole run; never deleted, so that no widget outlives the
    // application object in a static destructor.
    static TF_GridMsg* dlg = new TF_GridMsg;
    return *dlg;
}

bool runGridMsg(Grid& grid, int fontSize)
{
    TF_GridMsg& dlg = F_GridMsg();
    // The dialog keeps the size: a later call with 0 shows it in the last size given.
    if (fontSize > 0) {
        dlg.setFontSize(fontSize);
        QFont f = dlg.font();
        f.setPointSize(fontSize);
        dlg.setFont(f);
    }
    // Otherwise a confirmation from the previous use would remain, and leaving with Esc would
    // count as confirmed.
    dlg.m_confirmed = false;
    runModal(dlg);
    grid.setAutoColumnWidth(false);
    return dlg.confirmed();
}

QString gridLayoutPath(const QString& name)
{
    QString clean = name;
    // Each listed character and each pair of dots becomes one underscore, so a/b..c gives a_b_c
    // while a single dot stays. Different names can meet in one file: a/b and a:b both give a_b.
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|]|\\.\\."));
    clean.replace(bad, QStringLiteral("_"));
    return programPath(QStringLiteral("Layout/") + clean + QStringLiteral(".ini"));
}

bool saveGridLayoutFile(const QString& name, const Grid& grid, QString* error)
{
    const QString path = gridLayoutPath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSettings merges into an existing file, so keys the new layout does not write would survive
    // from the old one.
    if (QFile::exists(path) && !QFile::remove(path)) {
        if (error)
            *error = QStringLiteral("无法保存列表布局：") + path;
        return false;
    }
    QSettings s(path, QSettings::IniFormat);
    grid.saveLayout(s);
    // QSettings writes late; only after sync does the status tell whether the file could be
    // written.
    s.sync();
    if (s.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("无法保存列表布局：") + path;
        return false;
    }
    return true;
}

bool loadGridLayoutFile(const QString& name, Grid& grid)
{
    const QString path = gridLayoutPath(name);
    // QSettings opens a missing file as an empty one without an error, so absence is tested here,
    // before the grid is touched.
    if (!QFile::exists(path))
        return false;
    grid.setAutoColumnWidth(false);
    QSettings s(path, QSettings::IniFormat);
    grid.loadLayout(s);
    return true;
}

} // namespace velko
