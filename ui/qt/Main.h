// TfrmMain: the working window, a Qt view of MainWindowLogic. It draws the
// settings, the file list, the two progress bars, the menu and the tray icon,
// and hands what the user does and what the batch posts to the logic.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Message.h"
#include "windowlogic/LanguageChoice.h"
#include "windowlogic/MainWindowLogic.h"

class QAction;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSystemTrayIcon;
class QTreeWidget;
class PasswordValidator;
class TfrmAbout;
class DesktopSession;

class TfrmMain : public QMainWindow, private MainWindowView {
    Q_OBJECT

  public:
    // `commandLine` holds the program's arguments without its own name.
    explicit TfrmMain(std::vector<std::string> commandLine, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Shows OpenDlg; an empty list means the user cancelled. Tests replace it.
    std::function<QStringList()> ChooseFiles;
    // How a launched program went: an empty text when it started and ended well,
    // otherwise why not, in words for the user.
    using LaunchEnded = std::function<void(const QString& failure)>;
    // Starts a program and reports its end. Tests replace it.
    std::function<void(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory, LaunchEnded ended)>
        Launch;
    // The about window, created by start-up right after this one.
    void SetAboutWindow(TfrmAbout* about);

    // What the window shows, decided.
    const MainWindowLogic& Logic() const { return *logic_; }
    bool BatchRunning() const { return logic_->Running(); }

  protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void BuildMenu();
    void BuildTrayIcon();
    void ApplyTexts();
    void DescribeForScreenReaders();
    void SetTabOrder();
    void ConnectHandlers();

    void FormCreate(const std::vector<std::string>& commandLine);
    void b_choseClick();
    void b_startClick();
    void b_exitClick();
    void b_pwdClick();
    void N2Click();
    void N7Click();
    void N9Click();
    QAction* LanguageEntry(LanguageChoice choice) const;
    void ChooseLanguage(LanguageChoice choice);

    // MainWindowView
    void ListChanged() override;
    void ItemChanged(std::size_t index) override;
    void RunningChanged() override;
    void BarChanged(Bar bar) override;
    void ShowUnreadableFolders(const std::string& text) override;
    void CloseWindow() override;

    void AddFiles(const QStringList& files);
    void ShowItem(std::size_t index);
    void ShowPasswordRefusal();
    void ShowGrade();
    void ShowHelpFailure(const std::string& file, const QString& failure);

    QGroupBox* RzGroupBox1 = nullptr;
    QGroupBox* RzGroupBox2 = nullptr;
    QGroupBox* RzGroupBox3 = nullptr;
    QGroupBox* RzGroupBox4 = nullptr;
    QRadioButton* B_lock = nullptr;
    QRadioButton* b_unlock = nullptr;
    QLabel* gradeLow_ = nullptr;
    QSlider* b_grade = nullptr;
    QLabel* gradeHigh_ = nullptr;
    QCheckBox* b_pwd = nullptr;
    QLineEdit* E_pwd = nullptr;
    PasswordValidator* passwordValidator_ = nullptr;
    QProgressBar* PB_single = nullptr;
    QProgressBar* PB_total = nullptr;
    QTreeWidget* L_filelist = nullptr;
    QCheckBox* b_replace = nullptr;
    QPushButton* b_chose = nullptr;
    QPushButton* b_start = nullptr;
    QPushButton* b_exit = nullptr;
    QFileDialog* OpenDlg = nullptr;
    QMenu* N1 = nullptr;
    QAction* N2 = nullptr;
    // 语言 and its entries: 跟随系统, 简体中文, 繁體中文, English.
    QMenu* N10 = nullptr;
    QAction* N11 = nullptr;
    QAction* N12 = nullptr;
    QAction* N13 = nullptr;
    QAction* N14 = nullptr;
    QAction* N7 = nullptr;
    QAction* N9 = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QPointer<TfrmAbout> frmAbout;
    DesktopSession* desktop_ = nullptr;

    platform::WindowHandle handle_ = 0;
    std::unique_ptr<MainWindowLogic> logic_;
    // The batch was started from the keyboard focus on 开始 or 选择文件.
    bool returnFocusToStart_ = false;
};
