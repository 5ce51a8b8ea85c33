// TfrmMain: the working window. Settings, the file list, the two progress bars,
// the menu and the tray icon; it starts the batch worker and shows its progress.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Message.h"

class QAction;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSystemTrayIcon;
class QTreeWidget;
class QTreeWidgetItem;
class LiveSettings;
class PartsProgressBar;
class PasswordValidator;
class TFileOpera;
enum class BatchOperation;
class TfrmAbout;

// Where a list item is in the batch, kept as data of its status column under
// kItemStateRole; the window decides from it, never from the status text.
enum class ItemState { Waiting, Started, Finished };
inline constexpr int kItemStateRole = Qt::UserRole + 2;

class TfrmMain : public QMainWindow {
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

    // A worker exists.
    bool BatchRunning() const;

  protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void BuildMenu();
    void BuildTrayIcon();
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

    void AddChosenFiles(const QStringList& files);
    void AddFiles(std::vector<std::string> paths, BatchOperation operation);
    void ShowUnreadableFolders(const QStringList& lines);
    void CleanList();
    void AddItem(const std::string& path, BatchOperation operation);
    void SetItemState(QTreeWidgetItem* item, ItemState state);
    void PublishSettings();
    void ShowItemStatus(int index, const QString& text, ItemState state);
    void BatchEnded();
    void ShowPasswordRefusal();
    void ShowGrade();
    void ShowHelpFailure(const QString& path, const QString& failure);

    QGroupBox* RzGroupBox1 = nullptr;
    QGroupBox* RzGroupBox2 = nullptr;
    QGroupBox* RzGroupBox3 = nullptr;
    QGroupBox* RzGroupBox4 = nullptr;
    QRadioButton* B_lock = nullptr;
    QRadioButton* b_unlock = nullptr;
    QSlider* b_grade = nullptr;
    QCheckBox* b_pwd = nullptr;
    QLineEdit* E_pwd = nullptr;
    PasswordValidator* passwordValidator_ = nullptr;
    PartsProgressBar* PB_single = nullptr;
    PartsProgressBar* PB_total = nullptr;
    QTreeWidget* L_filelist = nullptr;
    QCheckBox* b_replace = nullptr;
    QPushButton* b_chose = nullptr;
    QPushButton* b_start = nullptr;
    QPushButton* b_exit = nullptr;
    QFileDialog* OpenDlg = nullptr;
    QAction* N2 = nullptr;
    QAction* N7 = nullptr;
    QAction* N9 = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QPointer<TfrmAbout> frmAbout;

    platform::WindowHandle handle_ = 0;
    std::shared_ptr<LiveSettings> settings_;
    // Exists from the start of a batch until its end reaches this thread.
    std::unique_ptr<TFileOpera> worker_;
    bool closeAfterBatch_ = false;
    // The batch was started from the keyboard focus on 开始 or 选择文件.
    bool returnFocusToStart_ = false;
};
