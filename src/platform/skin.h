#pragma once
// Named looks of the whole application: a palette and a style sheet, read
// from <programDir>/skinfiles/NAME.skinres. "iMaginary" is applied at every start.
//
// A .skinres file is a style sheet whose opening comment may name palette
// colours, one per line: "@palette Window #f4f7fb" (roles as in QPalette).
#include <QDialog>
#include <QPalette>
#include <QString>
#include <functional>
#include <stdexcept>

class QComboBox;

namespace velko {

inline const QString kDefaultSkin = QStringLiteral("iMaginary");

// The file error of a skin that cannot be loaded.
class SkinError : public std::runtime_error {
public:
    explicit SkinError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct SkinLook {
    QString name;
    QPalette palette;
    QString styleSheet;
};

QString skinFilesDir();                        // <programDir>/skinfiles
QString skinFilePath(const QString& skinName); // skinfiles/NAME.skinres
// Skins that come with the program ("iMaginary" first).
QStringList builtInSkinNames();
// Copies the built-in skin files that are missing from skinfiles/; returns how many were copied.
int installSkinFiles();
// Skins found in skinfiles/, "iMaginary" first, then by name.
QStringList availableSkinNames();
// Reads a skin file; throws SkinError when it cannot be read.
SkinLook loadSkinFile(const QString& path);
// Switches the native style off and applies the look to the whole application.
void applySkinLook(const SkinLook& look);
// The skin applied last; empty before the first.
QString currentSkinName();

// The skin window: a chooser with preview and "确定更换"; ChangeSkin applies a skin.
class TF_Skin : public QDialog {
    Q_OBJECT
public:
    explicit TF_Skin(QWidget* parent = nullptr);

    // Applies skinName when its file exists; otherwise resets every stored
    // choice to iMaginary (the reset hook) and applies iMaginary. Throws
    // SkinError when neither file can be loaded.
    void ChangeSkin(const QString& skinName);

    // Runs when a missing skin falls back to iMaginary (the database side sets
    // every operator's stored skin to iMaginary).
    void setResetStoredSkins(std::function<void()> hook) { m_resetStored = std::move(hook); }
    // Stores the operator's choice of "确定更换".
    void setStoreChoice(std::function<void(const QString&)> hook) { m_storeChoice = std::move(hook); }

    // Opens the chooser modally on the skins of skinfiles/, the current one chosen.
    int showChooser();
    QComboBox* comSkin() const { return m_combo; }

protected:
    void reject() override;

private:
    void fillSkins();
    void btnOKClick();
    QComboBox* m_combo = nullptr;
    QString m_shownWith; // skin in force when the window opened; restored on cancel
    std::function<void()> m_resetStored;
    std::function<void(const QString&)> m_storeChoice;
};

// The skin window, created at first use and kept for the run.
TF_Skin& F_Skin();

// Start-up: installs missing built-in skin files, then ChangeSkin("iMaginary").
void applyStartSkin();

} // namespace velko
