/*
 * Holds a fixed table of buttons and a registry of window factories, joined by the form key. A
 * click arrives at runNavButton by name: it finds the row, tests the right, resets the hand-off
 * globals, shows the form modally through openForm and then opens the follow-up forms whose
 * globals the first one left filled. A key must have gone through registerForm before openForm can
 * show it; until then the operator gets the not-available message. Refusal boxes are shown where
 * the right is tested, so callers just receive false. Help pages go to the desktop's web program,
 * or to a reader window that does not block the main window.
 */
#include "core/navigation.h"
#include "core/navforms.h"

#include "core/globals.h"
#include "core/rights.h"
#include "platform/appdir.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/shellopen.h"

#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace velko {

namespace {

// Fills a row guarded by a right; open() and the role row start from it and overwrite `access`
// afterwards. The positions are alternatives, so {1, 2, 3} admits an operator who holds one of the
// three, while an empty list under NavAccess::Right would refuse everybody.
NavButton right(const char* name, int panel, const QString& label, const char* group, QVector<int> pos,
                const char* form, bool keep = true, NavChain chain = NavChain::None)
{
    NavButton b;
    b.name = QString::fromLatin1(name);
    b.panel = panel;
    b.label = label;
    b.access = NavAccess::Right;
    b.group = QString::fromLatin1(group);
    b.positions = std::move(pos);
    b.form = QString::fromLatin1(form);
    b.keep = keep;
    b.chain = chain;
    return b;
}

// Group and positions can stay empty because checkNavAccess returns for NavAccess::Open before it
// looks at them.
NavButton open(const char* name, int panel, const QString& label, const char* form, bool keep)
{
    NavButton b = right(name, panel, label, "", {}, form, keep);
    b.access = NavAccess::Open;
    return b;
}

// Several rows may name the same form, as btn_Menu1_Btn1 and btn_Menu1_Btn8 do with TF_Cgjh.
// registerForm takes `keep`, and the chain in runNavButton takes the label, from the first such
// row, so rows of one form must agree on both. Within a panel the row order is also what
// panelButtons hands out.
QVector<NavButton> buildTable()
{
    const bool kept = true, freed = false;
    const QString stockQuery = QStringLiteral("库存商品变动查询");
    QVector<NavButton> t;
    // Panel 1: inbound.
    t << right("btn_Menu1_Btn1", 1, QStringLiteral("采购进货"), "cggl", {1, 2, 3}, "TF_Cgjh", kept, NavChain::Cgjh)
      << right("btn_Menu1_Btn8", 1, QStringLiteral("采购进货"), "cggl", {1, 2, 3}, "TF_Cgjh", kept, NavChain::Cgjh)
      << right("btn_Menu1_Btn2", 1, QStringLiteral("采购退货"), "cggl", {4, 5, 6}, "TF_Cgth")
      << right("btn_Menu1_Btn9", 1, QStringLiteral("采购退货"), "cggl", {4, 5, 6}, "TF_Cgth")
      << right("btn_Menu1_Btn3", 1, QStringLiteral("入库统计"), "cggl", {13}, "TF_Rktj")
      << right("btn_Menu1_Btn4", 1, QStringLiteral("生产退库"), "cggl", {10, 11, 12}, "TF_Sctk", kept,
               NavChain::PrinOnly)
      << right("btn_Menu1_Btn5", 1, QStringLiteral("生产入库"), "cggl", {7, 8, 9}, "TF_Scrk", kept, NavChain::Scrk)
      << right("btn_Menu1_Btn6", 1, QStringLiteral("退货统计"), "cggl", {14}, "TF_Rkthtj")
      << right("btn_Menu1_Btn7", 1, QStringLiteral("采购订单"), "cggl", {18, 19, 20}, "TF_Cgd", kept,
               NavChain::PrinOnly)
      << right("img_Menu1_Cangku", 1, stockQuery, "kcgl", {1}, "TF_Kccx");
    // Panel 2: outbound.
    t << right("btn_Menu2_Btn1", 2, QStringLiteral("商品销售"), "xsgl", {1, 2, 3}, "TF_Spxs", kept, NavChain::Spxs)
      << right("btn_Menu2_Btn8", 2, QStringLiteral("商品销售"), "xsgl", {1, 2, 3}, "TF_Spxs", kept, NavChain::Spxs)
      << right("btn_Menu2_Btn2", 2, QStringLiteral("部门退回"), "xsgl", {10, 11, 12}, "TF_Bmth")
      << right("btn_Menu2_Btn3", 2, QStringLiteral("销售订单"), "xsgl", {18, 19, 20}, "TF_Spdd")
      << right("btn_Menu2_Btn4", 2, QStringLiteral("销售退货"), "xsgl", {4, 5, 6}, "TF_Xsth")
      << right("btn_Menu2_Btn9", 2, QStringLiteral("销售退货"), "xsgl", {4, 5, 6}, "TF_Xsth")
      << right("btn_Menu2_Btn5", 2, QStringLiteral("部门领用"), "xsgl", {7, 8, 9}, "TF_Bmly")
      << right("btn_Menu2_Btn6", 2, QStringLiteral("出库统计"), "xsgl", {13}, "TF_Cktj")
      << right("btn_Menu2_Btn7", 2, QStringLiteral("退库统计"), "xsgl", {14}, "TF_Cktktj")
      << right("img_Menu2_Cangku", 2, stockQuery, "kcgl", {1}, "TF_Kccx");
    // Panel 3: stock.
    t << right("btn_Menu3_Btn1", 3, QStringLiteral("库存调拨"), "kcgl", {2, 3, 4}, "TF_Kcdb")
      << right("btn_Menu3_Btn3", 3, QStringLiteral("报损报溢"), "kcgl", {8, 9, 10}, "TF_Bsby")
      << right("btn_Menu3_Btn4", 3, QStringLiteral("库存盘点"), "kcgl", {5, 6, 7}, "TF_Kcpd")
      << right("btn_Menu3_Btn6", 3, QStringLiteral("库存报警查询"), "kcgl", {11}, "TF_Kcbj", freed)
      << right("img_Menu3_Cangku", 3, stockQuery, "kcgl", {1}, "TF_Kccx");
    // Panel 4: reports.
    t << right("btn_Menu4_Btn1", 4, QStringLiteral("进销存明细"), "tjgl", {1}, "TF_Jxcmx")
      << right("btn_Menu4_Btn2", 4, QStringLiteral("进销存汇总"), "tjgl", {2}, "TF_Jxchz")
      << right("btn_Menu4_Btn3", 4, QStringLiteral("收货对账单"), "tjgl", {4}, "TF_Shdzd")
      << right("btn_Menu4_Btn4", 4, QStringLiteral("发货对账单"), "tjgl", {3}, "TF_Fhdzd")
      << right("btn_Menu4_Btn5", 4, QStringLiteral("发货成本"), "tjgl", {5}, "TF_Fhcb")
      << right("btn_Menu4_Btn6", 4, QStringLiteral("销售毛利"), "tjgl", {6}, "TF_Xsmltj")
      << right("btn_Menu4_Btn7", 4, QStringLiteral("业务员销售统计"), "tjgl", {7}, "TF_Ywyxstj")
      // The requisition query decides inside who may un-approve; everyone may look.
      << open("btn_Menu4_Btn8", 4, QStringLiteral("部门领用查询"), "TF_Bmlycx", kept)
      << right("img_Menu4_Cangku", 4, stockQuery, "kcgl", {1}, "TF_Kccx");
    // Panel 6: settings.
    t << right("btn_Menu6_Btn1", 6, QStringLiteral("商品信息管理"), "qtcz", {1}, "TF_Spxxgl")
      << right("btn_Menu6_Btn2", 6, QStringLiteral("供货商管理"), "qtcz", {2}, "TF_Ghsgl")
      << right("btn_Menu6_Btn3", 6, QStringLiteral("客户管理"), "qtcz", {3}, "TF_Khgl")
      << right("btn_Menu6_Btn4", 6, QStringLiteral("部门管理"), "qtcz", {8}, "TF_Dept", freed)
      << right("btn_Menu6_Btn5", 6, QStringLiteral("系统设置"), "qtcz", {7}, "TF_Xtcs", freed)
      << right("btn_Menu6_Btn6", 6, QStringLiteral("操作员设置"), "qtcz", {6}, "TF_Admin", freed);
    {
        // Built by hand because neither helper gives AdminOnly; group and positions stay empty
        // since the test asks for the role itself.
        NavButton role = right("btn_Menu6_Btn7", 6, QStringLiteral("角色管理"), "", {}, "TF_Role", freed);
        role.access = NavAccess::AdminOnly;
        t << role;
    }
    t << right("btn_Menu6_Btn8", 6, QStringLiteral("仓库设置"), "qtcz", {5}, "TF_Ckgl", freed)
      << right("btn_Menu6_Btn9", 6, QStringLiteral("员工管理"), "qtcz", {4}, "TF_User", freed)
      << right("btn_Menu6_BtnA", 6, QStringLiteral("期初建账"), "qtcz", {12}, "TF_Qcjz", freed)
      << right("btn_Menu6_BtnB", 6, QStringLiteral("备份/恢复数据库"), "qtcz", {9}, "TF_Backup", freed)
      << right("btn_Menu6_BtnC", 6, QStringLiteral("帐套管理"), "qtcz", {13}, "TF_Ztgl", freed)
      << open("btn_Menu6_BtnD", 6, QStringLiteral("系统维护"), "TF_Xtwh", freed)
      // The settings panel shows the stock query too; it does what it does on the other panels.
      << right("img_Menu6_Cangku", 6, stockQuery, "kcgl", {1}, "TF_Kccx");
    // Panel 8: receivables, payables and money.
    t << right("btn_Menu8_Btn1", 8, QStringLiteral("应收登记"), "wlzk", {1, 7}, "TF_Yskdj")
      << right("btn_Menu8_Btn2", 8, QStringLiteral("收款登记"), "wlzk", {2, 8}, "TF_Ysksk")
      << right("btn_Menu8_Btn3", 8, QStringLiteral("应收帐表"), "wlzk", {3}, "TF_Yskgl")
      << right("btn_Menu8_Btn4", 8, QStringLiteral("应付登记"), "wlzk", {4, 9}, "TF_Yfkdj")
      << right("btn_Menu8_Btn5", 8, QStringLiteral("付款登记"), "wlzk", {5, 10}, "TF_Yfkfk")
      << right("btn_Menu8_Btn6", 8, QStringLiteral("应付帐表"), "wlzk", {6}, "TF_Yfkgl")
      << right("btn_Menu8_Btn7", 8, QStringLiteral("现金银行"), "wlzk", {13, 15}, "TF_Xjyh")
      << right("btn_Menu8_Btn8", 8, QStringLiteral("费用及收入"), "wlzk", {12, 14}, "TF_Fyjsr")
      << right("img_Menu8_Cangku", 8, stockQuery, "kcgl", {1}, "TF_Kccx");
    // Top bar.
    t << open("btn_Login", 0, QStringLiteral("重新登录"), "", freed)
      << open("btn_ModiPwd", 0, QStringLiteral("修改密码"), "TF_PwdModi", kept)
      << right("btn_Djcx", 0, QStringLiteral("单据查询"), "tjgl", {8}, "TF_Djcx")
      << right("btn_Bqjl", 0, QStringLiteral("商品信息管理"), "qtcz", {1}, "TF_Spxxgl")
      << open("btn_Note", 0, QStringLiteral("便签记录"), "TF_Bqjl", kept)
      << open("btn_Help", 0, QStringLiteral("入门操作"), "", freed)
      << open("btn_Tcxt", 0, QStringLiteral("退出系统"), "", freed);
    return t;
}

// `kept` is a QPointer because the window is a child of the parent it was made with: when that
// parent is destroyed the pointer turns null, and the next openForm makes a new window instead of
// using a dead one.
struct Registration {
    FormFactory factory;
    bool keep = true;
    QPointer<QDialog> kept;
};

// A function-local static is constructed at first use, so a registration that runs during static
// initialisation still finds a usable hash.
QHash<QString, Registration>& formRegistry()
{
    static QHash<QString, Registration> r;
    return r;
}

} // namespace

// Built once and never changed afterwards. findNavButton and panelButtons return pointers into
// this vector, which stay valid for the run only because nothing adds to it later.
const QVector<NavButton>& navButtons()
{
    static const QVector<NavButton> t = buildTable();
    return t;
}

const NavButton* findNavButton(const QString& name)
{
    for (const NavButton& b : navButtons())
        if (b.name == name)
            return &b;
    return nullptr;
}

QVector<const NavButton*> panelButtons(int panel)
{
    QVector<const NavButton*> out;
    for (const NavButton& b : navButtons())
        if (b.panel == panel)
            out.push_back(&b);
    return out;
}

void dispMsg(const QString& what)
{
    prompt().information(kCaptionSystem,
                         QStringLiteral("您没有权限进行") + what + QStringLiteral("\r\n\r\n") + QStringLiteral("或者没有可用的仓库。"));
}

void dispMsg2() { prompt().information(kCaptionSystem, QStringLiteral("只有系统管理员才能使用此功能！")); }

bool rightStillHeld(const QString& group, int position, const QString& what)
{
    if (checkRightNow(group, position))
        return true;
    dispMsg(what + QStringLiteral("！"));
    return false;
}

// The role is reloaded before the comparison; without that step gRoleSn would still be what an
// earlier load left there, and a role taken away meanwhile would go on working.
bool adminStillHeld()
{
    reloadOperatorRole();
    if (gRoleSn == QLatin1String("100001"))
        return true;
    dispMsg2();
    return false;
}

// For NavAccess::Right the positions are tried in turn and the first one held is enough:
// btn_Menu8_Btn1 asks wlzk 1, then wlzk 7, and the refusal box appears only when both fail. The
// box is shown here, so a caller must not add its own.
bool checkNavAccess(const NavButton& b)
{
    switch (b.access) {
    case NavAccess::Open:
        return true;
    case NavAccess::AdminOnly:
        return adminStillHeld();
    case NavAccess::Right:
        for (int p : b.positions)
            if (checkRight(b.group, p))
                return true;
        dispMsg(b.label + QStringLiteral("！"));
        return false;
    }
    return false;
}

void registerForm(const QString& key, FormFactory factory, bool keepAlive)
{
    Registration& r = formRegistry()[key];
    // A repeated registration drops the window made by the earlier factory. Deleting it nulls the
    // QPointer, so the next opening uses the new factory.
    if (r.kept)
        delete r.kept.data();
    r.factory = std::move(factory);
    // The main window's table decides the lifetime of the windows it opens.
    r.keep = keepAlive;
    // The table overrides `keepAlive`: TF_Dept is freed after closing even when registered with
    // true, because its row says so. The argument counts only for keys without a row.
    for (const NavButton& b : navButtons())
        if (b.form == key) {
            r.keep = b.keep;
            break;
        }
}

// contains() has to come first, because operator[] on this hash would insert an empty registration
// for an unknown key.
bool isFormRegistered(const QString& key) { return formRegistry().contains(key) && bool(formRegistry()[key].factory); }

QStringList registeredForms()
{
    QStringList out;
    for (auto it = formRegistry().cbegin(); it != formRegistry().cend(); ++it)
        if (it->factory)
            out << it.key();
    // QHash iterates in no defined order; sorting makes the list the same from run to run.
    out.sort();
    return out;
}

void releaseKeptForms()
{
    // Windows already destroyed with their parent read as null here and are skipped, so they are
    // not deleted a second time. The factories stay, and a later openForm builds the window
    // afresh.
    for (auto it = formRegistry().begin(); it != formRegistry().end(); ++it) {
        if (it->kept)
            delete it->kept.data();
        it->kept.clear();
    }
}

void clearFormRegistry()
{
    releaseKeptForms();
    formRegistry().clear();
}

// Null has two meanings here: the key is unknown, or it is registered but has no living window.
// find() is used so that asking does not add an entry.
QDialog* keptForm(const QString& key)
{
    auto it = formRegistry().find(key);
    return it == formRegistry().end() ? nullptr : it->kept.data();
}

QString notAvailableMessage(const QString& label)
{
    return QStringLiteral("“%1”功能暂未开放，敬请期待！").arg(label);
}

// True means that the window was shown, not that the operator confirmed anything in it; the
// dialog's result is not passed on.
bool openForm(const QString& key, QWidget* parent, const QString& label)
{
    auto it = formRegistry().find(key);
    if (it == formRegistry().end() || !it->factory) {
        prompt().information(kCaptionSystem, notAvailableMessage(label.isEmpty() ? key : label));
        return false;
    }
    if (it->keep) {
        // While the window lives, a later call's `parent` is ignored: it keeps the one from its
        // first opening.
        if (!it->kept)
            it->kept = it->factory(parent);
        // A separate QPointer is held across the modal run, in which other code may call
        // releaseKeptForms or registerForm. From here on the iterator is not touched, and `dlg`
        // reads null if the window was deleted meanwhile, so hide() is skipped.
        QPointer<QDialog> dlg = it->kept;
        if (!dlg)
            return false;
        runModal(*dlg);
        if (dlg)
            dlg->hide();
        return true;
    }
    // Owned by this call, so the window is destroyed on return and its next opening starts with
    // fresh fields.
    std::unique_ptr<QDialog> dlg(it->factory(parent));
    if (!dlg)
        return false;
    runModal(*dlg);
    return true;
}

bool runNavButton(const QString& name, QWidget* parent)
{
    const NavButton* b = findNavButton(name);
    // Rows such as btn_Login, btn_Help and btn_Tcxt have no form. They give false without a
    // message, leaving the action to the caller.
    if (!b || b->form.isEmpty())
        return false;
    if (!checkNavAccess(*b))
        return false;
    // A window handed a whole document opens without a further right test.
    auto target = [parent](const char* form) {
        // The label is needed only for the not-available message; a form without a row is named by
        // its key.
        const QString key = QString::fromLatin1(form);
        QString label = key;
        for (const NavButton& x : navButtons())
            if (x.form == key) {
                label = x.label;
                break;
            }
        openForm(key, parent, label);
    };
    // The hand-off globals are emptied before the form opens, so that whatever they hold
    // afterwards was put there during this opening. A number left from an earlier document would
    // otherwise open a follow-up window nobody asked for.
    switch (b->chain) {
    case NavChain::Cgjh:
    case NavChain::Scrk:
        gPrinDjh = QStringLiteral("0");
        gZdthDjh.clear();
        gZdlyDjh.clear();
        gZdxsDjh.clear();
        break;
    case NavChain::Spxs:
        gPrinDjh = QStringLiteral("0");
        gZdthDjh.clear();
        break;
    case NavChain::PrinOnly:
        gPrinDjh = QStringLiteral("0");
        break;
    case NavChain::None:
        break;
    }
    const bool shown = openForm(b->form, parent, b->label);
    if (!shown)
        return false;
    // Each follow-up is modal, so the next condition is tested only after the previous window has
    // closed. If a purchase receipt leaves gZdthDjh empty and gZdlyDjh filled, TF_Cgth is skipped
    // and TF_Bmly opens; with gZdxsDjh filled as well, TF_Spxs comes after it.
    switch (b->chain) {
    case NavChain::Cgjh:
        if (!gZdthDjh.isEmpty())
            target("TF_Cgth");
        // A purchase receipt shares the requisition and sale steps with the production receipt;
        // only the return step is its own.
        [[fallthrough]];
    case NavChain::Scrk:
        if (!gZdlyDjh.isEmpty())
            target("TF_Bmly");
        if (!gZdxsDjh.isEmpty())
            target("TF_Spxs");
        break;
    case NavChain::Spxs:
        if (!gZdthDjh.isEmpty())
            target("TF_Xsth");
        // Emptied once TF_Xsth has had its turn, so the number does not linger for a window opened
        // later by another way.
        gZdthDjh.clear();
        break;
    default:
        break;
    }
    return true;
}

// ---- Help pages ----------------------------------------------------------------

namespace {

// Holds the replacement check; while it is empty, desktopOpensWebPages falls back to
// systemOpensWebPages.
std::function<bool()>& webPageCheck()
{
    static std::function<bool()> f;
    return f;
}

bool systemOpensWebPages()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // xdg-open hands a page on without telling whether anything took it; ask
    // first whether any program is named for web pages.
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    QProcess p;
    p.start(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // This blocks the calling thread, hence the limit of 3 seconds. A query that hangs counts as
    // no program, and the killed process gets a second to end before `p` is destroyed.
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    // Exit code 0 alone is not enough: blank output names no program, and the page then goes to
    // the reader window.
    return p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
#else
    return true;
#endif
}

// The page in a window of the program: a reader of the help pages, sized to
// fit the screen it opens on.
QDialog* helpWindow(QWidget* parent)
{
    const QString name = QStringLiteral("F_Help");
    // Closing the reader only hides it, so the next call for the same parent finds it again by
    // object name. Without a parent there is nothing to search and a new window is made on each
    // call.
    if (parent)
        if (auto* w = parent->findChild<QDialog*>(name, Qt::FindDirectChildrenOnly))
            return w;
    auto* dlg = new QDialog(parent);
    dlg->setObjectName(name);
    dlg->setWindowTitle(QStringLiteral("帮助"));
    auto* v = new QVBoxLayout(dlg);
    v->setContentsMargins(0, 0, 0, 8);
    auto* browser = new QTextBrowser(dlg);
    browser->setObjectName(QStringLiteral("helpBrowser"));
    browser->setOpenExternalLinks(true);
    browser->setFrameShape(QFrame::NoFrame);
    v->addWidget(browser, 1);
    auto* close = new QPushButton(QStringLiteral("关闭(Esc)"), dlg);
    close->setObjectName(QStringLiteral("btnClose"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    row->addSpacing(12);
    v->addLayout(row);
    QObject::connect(close, &QPushButton::clicked, dlg, &QDialog::close);
    // Links inside the pages load in the same browser, so the title is set again at each change of
    // page.
    QObject::connect(browser, &QTextBrowser::sourceChanged, dlg,
                     [dlg, browser] { dlg->setWindowTitle(browser->documentTitle().isEmpty()
                                                             ? QStringLiteral("帮助")
                                                             : browser->documentTitle()); });
    QSize size(860, 640);
    // Limits the window to nine tenths of the free screen area: on 1024 x 600 the height drops
    // from 640 to 540 while the width stays 860. Without a screen the full size is used.
    if (const QScreen* s = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
    dlg->resize(size);
    return dlg;
}

} // namespace

bool desktopOpensWebPages() { return webPageCheck() ? webPageCheck()() : systemOpensWebPages(); }

void setDesktopWebPageCheck(std::function<bool()> check) { webPageCheck() = std::move(check); }

QDialog* openHelpPage(const QString& file, QWidget* parent)
{
    const QString path = programPath(file);
    const bool onDisk = QFileInfo(path).isFile();
    // The order matters: shellOpen comes last because it really starts something, and it is tried
    // only for a file that exists and a desktop that names a program. If it fails, the reader
    // window below takes over.
    if (onDisk && desktopOpensWebPages() && shellOpen(path))
        return nullptr;
    QDialog* dlg = helpWindow(parent);
    auto* browser = dlg->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
    // fromLocalFile keeps drive letters and special characters in the path from being parsed as
    // parts of a URL.
    browser->setSource(onDisk ? QUrl::fromLocalFile(path) : QUrl(QStringLiteral("qrc:/help/") + file));
    // The reader stays open beside the main window while the operator works.
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
    return dlg;
}

} // namespace velko
