#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class Picture;
class QPushButton;
class Shell;
class TMainForm;
class TSURLImage;
class TSURLLabel;

// The about box: the product's name and version, the maker's text in the
// language in force, a link to the maker's site and the donation picture.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    // Built, translated and filled in for `owner`, the main window; not shown.
    explicit TAboutForm(TMainForm &owner);

    void FormCreate();

private:
    void createComponents();
    void createDonatePicture(Shell &shell);
    void createOkButton();
    void createPanel();
    void createLabels();
    void createSiteLink(Shell &shell);
    void createMemo();
    void placeCentred();

    TMainForm &m_owner;

    TSURLImage *SURLImage1 = nullptr;
    QPushButton *btnOK = nullptr;
    QFrame *Panel2 = nullptr;
    Picture *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    TSURLLabel *SURLLabel2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
};

// The about box that is open, or none.
extern TAboutForm *AboutForm;

// The about command: activates the open about box if there is one; else
// creates one owned by `mainForm`, shows it modally and destroys it when it
// closes. Its result is not looked at.
void executeAboutBox(TMainForm &mainForm);
