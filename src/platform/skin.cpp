/*
 * Reads skin files into a SkinLook, applies one to the whole application and offers a dialog to
 * choose among them. Both the dialog's preview and ChangeSkin go through loadSkinFile and
 * applySkinLook, and the latter records the name in g_current, which the dialog reads to preselect
 * and to restore a skin. Built-in skins are copied out of the program's resources first, since
 * skins are loaded from the skin folder.
 */
#include "platform/skin.h"

#include "platform/appdir.h"
#include "platform/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace velko {

namespace {
QString g_current;
const char* const kBuiltIn[] = {"iMaginary", "Blueprint", "GlassOceans"};
} // namespace

QString skinFilesDir() { return programPath(QStringLiteral("skinfiles")); }

QString skinFilePath(const QString& skinName)
{
    // A skin name is a plain file name: no folders.
    QString clean = skinName;
    // Each match becomes one underscore: "a/../b" gives "a___b".
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|]|\\.\\."));
    clean.replace(bad, QStringLiteral("_"));
    return skinFilesDir() + QLatin1Char('/') + clean + QStringLiteral(".skinres");
}

QStringList builtInSkinNames()
{
    QStringList out;
    for (const char* n : kBuiltIn)
        out << QString::fromLatin1(n);
    return out;
}

int installSkinFiles()
{
    QDir().mkpath(skinFilesDir());
    int copied = 0;
    for (const QString& name : builtInSkinNames()) {
        const QString target = skinFilePath(name);
        // A file already there is kept, so changes made to it survive the next start.
        if (QFile::exists(target))
            continue;
        if (QFile::copy(QStringLiteral(":/skin/") + name + QStringLiteral(".skinres"), target)) {
            // A file copied out of Qt's resources is read-only; the owner gets write permission
            // back.
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
            ++copied;
        }
    }
    return copied;
}

QStringList availableSkinNames()
{
    QStringList names;
    for (const QFileInfo& fi : QDir(skinFilesDir()).entryInfoList({QStringLiteral("*.skinres")}, QDir::Files, QDir::Name))
        names << fi.completeBaseName();
    names.sort(Qt::CaseInsensitive);
    // The default moves to the front only when its file was found.
    if (names.removeAll(kDefaultSkin) > 0)
        names.prepend(kDefaultSkin);
    return names;
}

SkinLook loadSkinFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw SkinError(QStringLiteral("无法打开皮肤文件：") + QDir::toNativeSeparators(path));
    SkinLook look;
    look.name = QFileInfo(path).completeBaseName();
    look.styleSheet = QString::fromUtf8(f.readAll());
    // QPalette derives its other roles from this button colour, so roles the file does not name
    // still have one.
    look.palette = QPalette(QColor(0xf0, 0xf0, 0xf0));
    static const QRegularExpression line(QStringLiteral("^\\s*@palette\\s+(\\w+)\\s+(#[0-9A-Fa-f]{6})\\s*$"),
                                         QRegularExpression::MultilineOption);
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    auto it = line.globalMatch(look.styleSheet);
    bool any = false;
    while (it.hasNext()) {
        const auto m = it.next();
        bool ok = false;
        const int role = roles.keyToValue(m.captured(1).toLatin1().constData(), &ok);
        if (ok) {
            // Sets the role in all colour groups, so the Disabled shades must be set after this
            // loop.
            look.palette.setColor(QPalette::ColorRole(role), QColor(m.captured(2)));
            any = true;
        }
    }
    if (any) {
        // Disabled texts a little lighter, as native styles show them.
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            QColor c = look.palette.color(QPalette::Active, role);
            c.setAlpha(128);
            look.palette.setColor(QPalette::Disabled, role, c);
        }
    }
    return look;
}

void applySkinLook(const SkinLook& look)
{
    // QApplication takes ownership of the style.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(look.palette);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setStyleSheet(look.styleSheet);
    g_current = look.name;
}

QString currentSkinName() { return g_current; }

TF_Skin::TF_Skin(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("更换皮肤"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("comSkin"));
    auto* ok = new QPushButton(QStringLiteral("确定更换"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("皮肤："), this));
    row->addWidget(m_combo, 1);
    row->addWidget(ok);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(row);
    // The preview is the application itself: every change shows at once.
    connect(m_combo, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (!name.isEmpty() && isVisible() && QFile::exists(skinFilePath(name)))
            applySkinLook(loadSkinFile(skinFilePath(name)));
    });
    connect(ok, &QPushButton::clicked, this, &TF_Skin::btnOKClick);
}

void TF_Skin::fillSkins()
{
    // Refilling the box must not count as a choice and start a preview.
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    m_combo->addItems(availableSkinNames());
    const int i = m_combo->findText(g_current);
    if (i >= 0)
        m_combo->setCurrentIndex(i);
}

int TF_Skin::showChooser()
{
    m_shownWith = g_current;
    fillSkins();
    return runModal(*this);
}

void TF_Skin::reject()
{
    // The preview has already changed the application, so cancelling has to load the former skin
    // again.
    if (!m_shownWith.isEmpty() && m_shownWith != g_current && QFile::exists(skinFilePath(m_shownWith)))
        applySkinLook(loadSkinFile(skinFilePath(m_shownWith)));
    QDialog::reject();
}

void TF_Skin::btnOKClick()
{
    const QString name = m_combo->currentText();
    if (name.isEmpty())
        return;
    ChangeSkin(name);
    // Stores the skin really applied: when the chosen file is gone, ChangeSkin has fallen back to
    // the default and that name is stored.
    if (m_storeChoice)
        m_storeChoice(currentSkinName());
    accept();
}

void TF_Skin::ChangeSkin(const QString& skinName)
{
    QString path = skinFilePath(skinName);
    if (!QFile::exists(path)) {
        if (m_resetStored)
            m_resetStored();
        path = skinFilePath(kDefaultSkin);
    }
    applySkinLook(loadSkinFile(path));
}

TF_Skin& F_Skin()
{
    // Kept for the run; never deleted, so no widget outlives the application object.
    static TF_Skin* dlg = new TF_Skin;
    return *dlg;
}

void applyStartSkin()
{
    // Must come first, since ChangeSkin takes a skin without a file as a reason to reset the
    // stored choices.
    installSkinFiles();
    F_Skin().ChangeSkin(kDefaultSkin);
}

} // namespace velko
