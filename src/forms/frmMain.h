#pragma once

#include "forms/KeyBinding.h"
#include "forms/LockKeyNotice.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class Action;
class BarPopupMenu;
class FormStorage;
class ImageList;
class LockKeyMonitor;
class MenuItem;
class Picture;
class QTimer;
class ShadowLabel;
class TSLanguage;
class TrayIcon;
class XmlFileStorage;
struct Platform;
enum class Language;

// The main window: a splash banner for two seconds, then for good the LED
// strip. It owns every long-lived object of the program.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    // A folder of its own: the settings file and the Language folder in it.
    TMainForm(Platform &platform, const QString &settingsFolder, QWidget *parent = nullptr);
    // The settings file in one folder, the Language folder in `dataFolder`.
    TMainForm(Platform &platform, const QString &settingsFolder, const QString &dataFolder,
              QWidget *parent = nullptr);
    ~TMainForm() override;

    FormStorage &storage() const { return *JvFormStorage1; }
    Platform &platform() const { return m_platform; }

    TSLanguage &translator() const { return *SLanguage; }

    // Applies the stored settings to the strip and the tray icons.
    void ApplySettings();
    // Settles the language if it needs settling and translates `window`
    // from its language file. Dialogs call it from their FormCreate.
    void ApplyLanguage(QWidget *window);

    void FormCreate();
    void FormActivate();
    // The execute handler of acKorea and acEnglish.
    void acLanguageExecute(QObject *sender);
    void Timer1Timer();
    // One tick of the lock-key monitor.
    void Timer2Timer();
    void JvTrayIconClick(TrayIcon *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                         QPoint position);
    // A new tray host took over: put the shown icons back.
    void TaskbarCreated();
    // The session may end soon: a checkpoint, or a log-out that another
    // program can still cancel. The settings are saved as for an accepted
    // close; the window stays until the session really ends and closes it.
    void QueryEndSession();
    // The options command: one options dialog at a time, modal; on OK the
    // settings are applied and saved once more.
    void acOptionExecute(QObject *sender);

    // Tray menu commands; the sender is the action.
    void acHelpExecute(QObject *sender);
    void acQnAExecute(QObject *sender);
    void acDonateExecute(QObject *sender);
    void acAboutExecute(QObject *sender);
    void acExitExecute(QObject *sender);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createComponents(const QString &settingsFolder, const QString &dataFolder);
    void createTrayIcons();
    TrayIcon *createTrayIcon(const QString &name, const QString &hint);
    void createLedLabels();
    ShadowLabel *createLedLabel(const QString &name, const QString &caption);
    void createActions();
    Action *createAction(const QString &name, const QString &caption, int picture,
                         void (TMainForm::*handler)(QObject *));
    void createTrayMenu();
    MenuItem *createMenuItem(const QString &name, Action *action);
    MenuItem *createSeparator(const QString &name, const QString &title);
    void openMakerPage(const QString &address);
    Language systemLanguage() const;
    void firstActivation();
    // The steps of ApplySettings.
    void applyLabelFont();
    void showChosenLabels();
    void showChosenTrayIcons();
    QSize layOutLabels();
    // Puts the strip of this size at its stored place in the free area.
    void placeStrip(QSize strip);
    const KeyBinding *bindingOf(const TrayIcon *trayIcon) const;
    void scheduleColourKey();
    void applyColourKey();

    Platform &m_platform;

    XmlFileStorage *JvAppXMLFileStorage1 = nullptr;
    FormStorage *JvFormStorage1 = nullptr;
    Picture *Image1 = nullptr;
    ImageList *ImageList1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *m_placeTimer = nullptr;
    LockKeyMonitor *m_monitor = nullptr;
    QObject *ActionList1 = nullptr;
    Action *acKorea = nullptr;
    Action *acEnglish = nullptr;
    Action *acOption = nullptr;
    Action *acHelp = nullptr;
    Action *acQnA = nullptr;
    Action *acDonate = nullptr;
    Action *acAbout = nullptr;
    Action *acExit = nullptr;
    // A top-level window of its own: a dialog modal to this window must not block it.
    std::unique_ptr<BarPopupMenu> BcBarPopupMenu1;
    MenuItem *N13 = nullptr;
    MenuItem *mnLanguage = nullptr;
    MenuItem *Korea1 = nullptr;
    MenuItem *English1 = nullptr;
    MenuItem *N7 = nullptr;
    MenuItem *N8 = nullptr;
    MenuItem *N9 = nullptr;
    MenuItem *QA1 = nullptr;
    MenuItem *Donate2 = nullptr;
    MenuItem *N10 = nullptr;
    MenuItem *N11 = nullptr;
    MenuItem *N12 = nullptr;
    TSLanguage *SLanguage = nullptr;
    // Why a click switched nothing, told once.
    LockKeyNotice m_lockKeyNotice;

    // Each key's tray icon and LED label, and their stored values.
    KeyBindings m_keys{};
    bool m_firstShowDone = false;
    bool m_awaitingFirstFrame = false;
    bool m_activateHooked = true;
    bool m_colourKeyOn = false;
    bool m_colourKeyPending = false;
};
