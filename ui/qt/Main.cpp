#include "ui/qt/Main.h"

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <array>
#include <iterator>

#include "engine/FileFormat.h"
#include "platform/Executable.h"
#include "platform/Translate.h"
#include "ui/qt/About.h"
#include "ui/qt/DesignPlace.h"
#include "ui/qt/DesktopSession.h"
#include "ui/qt/PasswordAccessibility.h"
#include "ui/qt/PasswordText.h"
#include "ui/qt/PasswordValidator.h"
#include "ui/qt/QtTranslations.h"
#include "ui/qt/WindowLook.h"
#include "windowlogic/HelpCall.h"
#include "windowlogic/LanguageChoice.h"
#include "windowlogic/PasswordRule.h"
#include "windowlogic/WindowTexts.h"

namespace {

enum Column { kPathColumn = 0, kOperationColumn = 1, kStatusColumn = 2 };

// A message posted to the window's handle, carried to the user-interface thread.
class FileMessageEvent : public QEvent {
  public:
    static QEvent::Type Kind() {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    FileMessageEvent(unsigned posted, qint64 w, qint64 l)
        : QEvent(Kind()), message(posted), wparam(w), lparam(l) {}

    const unsigned message;
    const qint64 wparam;
    const qint64 lparam;
};

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// `original` in the window's language.
QString Tr(const char* original) {
    return QString::fromUtf8(platform::Translate(original));
}

// At the design's place for its name, relative to its parent.
template <typename Widget>
Widget* Placed(Widget* widget) {
    PlaceWidget(*widget, MainWindowPlaces(), widget->objectName().toStdString());
    return widget;
}

// Its text comes with the others' (ApplyTexts).
QLabel* PlacedLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    PlaceLabel(*label, MainWindowPlaces(), name);
    return label;
}

QProgressBar* NewBar(QWidget* parent, const char* name) {
    auto* bar = Placed(Named(new QProgressBar(parent), name));
    bar->setRange(0, kBarMaximum);
    bar->setValue(0);
    return bar;
}

QStringList LocalFilesOf(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            return {};
        }
        files << url.toLocalFile();
    }
    return files;
}

}  // namespace

TfrmMain::TfrmMain(std::vector<std::string> commandLine, QWidget* parent)
    : QMainWindow(parent),
      logic_(std::make_unique<MainWindowLogic>(static_cast<MainWindowView&>(*this))) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Text(kWindowTitle));
    desktop_ = new DesktopSession(this);
    // Logind waits for a running batch only so long: it stops now, its file left
    // as it was, and the session may end.
    connect(desktop_, &DesktopSession::SessionEnding, this, [this] {
        logic_->EndSession();
        desktop_->ReleaseSessionEnd();
    });
    ApplyWindowLook(*this);
    MaskPasswordTextForAccessibility();
    ChooseFiles = [this] {
        return OpenDlg->exec() == QDialog::Accepted ? OpenDlg->selectedFiles() : QStringList();
    };
    Launch = [this](const QString& program, const QStringList& arguments, const QString& directory,
                    const LaunchEnded& ended) {
        auto* opener = new QProcess(this);
        opener->setProcessChannelMode(QProcess::ForwardedChannels);
        opener->setWorkingDirectory(directory);
        connect(opener, &QProcess::errorOccurred, this,
                [opener, program, ended](QProcess::ProcessError error) {
                    if (error == QProcess::FailedToStart) {
                        ended(Text(platform::FormatText(platform::Translate("无法启动 %s。"),
                                                        {program.toStdString()})));
                        opener->deleteLater();
                    }
                });
        connect(opener, &QProcess::finished, this,
                [opener, program, ended](int code, QProcess::ExitStatus status) {
                    if (status == QProcess::CrashExit) {
                        ended(Text(platform::FormatText(platform::Translate("%s 异常结束。"),
                                                        {program.toStdString()})));
                    } else {
                        ended(code == 0 ? QString()
                                        : Text(platform::FormatText(
                                              platform::Translate("%s 没有打开它（退出状态 %s）。"),
                                              {program.toStdString(), std::to_string(code)})));
                    }
                    opener->deleteLater();
                });
        opener->start(program, arguments);
    };

    BuildControls();
    BuildMenu();
    BuildTrayIcon();
    ApplyTexts();
    SetTabOrder();
    ConnectHandlers();
    DrawFromWindowPalette(*this);
    ShowGrade();
    FormCreate(commandLine);
}

TfrmMain::~TfrmMain() {
    // Stops and joins a running batch while this window can still take its messages.
    logic_.reset();
    platform::UnregisterReceiver(handle_);
}

void TfrmMain::BuildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->setAutoFillBackground(true);

    RzGroupBox1 = Placed(Named(new QGroupBox(client), "RzGroupBox1"));

    RzGroupBox2 = Placed(Named(new QGroupBox(RzGroupBox1), "RzGroupBox2"));
    B_lock = Placed(Named(new QRadioButton(RzGroupBox2), "B_lock"));
    B_lock->setChecked(logic_->Operation() == BatchOperation::Encrypt);
    b_unlock = Placed(Named(new QRadioButton(RzGroupBox2), "b_unlock"));

    RzGroupBox3 = Placed(Named(new QGroupBox(RzGroupBox1), "RzGroupBox3"));
    gradeLow_ = PlacedLabel(RzGroupBox3, "RzLabel3");
    b_grade = Named(new QSlider(Qt::Horizontal, RzGroupBox3), "b_grade");
    Placed(b_grade);
    b_grade->setRange(MIN_GRADE, MAX_GRADE);
    b_grade->setValue(logic_->Grade());
    b_grade->setTickPosition(QSlider::TicksBelow);
    b_grade->setTickInterval(1);
    b_grade->setPageStep(1);
    gradeHigh_ = PlacedLabel(RzGroupBox3, "RzLabel4");

    RzGroupBox4 = Placed(Named(new QGroupBox(RzGroupBox1), "RzGroupBox4"));
    b_pwd = Placed(Named(new QCheckBox(RzGroupBox4), "b_pwd"));
    b_pwd->setChecked(logic_->UsePassword());
    E_pwd = Named(new QLineEdit(RzGroupBox4), "E_pwd");
    Placed(E_pwd);
    E_pwd->setEnabled(logic_->PasswordFieldEnabled());
    E_pwd->setEchoMode(QLineEdit::Password);
    E_pwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // '*'
    // A widget with a style sheet takes the application's palette, not the window's.
    E_pwd->setPalette(WindowPalette());
    passwordValidator_ = new PasswordValidator(E_pwd);
    E_pwd->setValidator(passwordValidator_);

    PB_single = NewBar(RzGroupBox1, "PB_single");
    PB_total = NewBar(RzGroupBox1, "PB_total");

    L_filelist = Named(new QTreeWidget(RzGroupBox1), "L_filelist");
    Placed(L_filelist);
    L_filelist->setRootIsDecorated(false);
    L_filelist->setUniformRowHeights(true);
    L_filelist->setAllColumnsShowFocus(true);
    // Files deep in one folder differ at their ends: keep both ends of a path in view.
    L_filelist->setTextElideMode(Qt::ElideMiddle);
    L_filelist->setColumnCount(3);
    L_filelist->header()->setStretchLastSection(false);
    for (const int column : {kPathColumn, kOperationColumn, kStatusColumn}) {
        L_filelist->setColumnWidth(column, kListColumnWidths[column]);
    }
    L_filelist->setAcceptDrops(true);
    L_filelist->viewport()->installEventFilter(this);

    b_replace = Placed(Named(new QCheckBox(client), "b_replace"));
    b_replace->setChecked(logic_->Replace());
    b_chose = Placed(Named(new QPushButton(client), "b_chose"));
    b_start = Placed(Named(new QPushButton(client), "b_start"));
    b_exit = Placed(Named(new QPushButton(client), "b_exit"));
    // Enter presses a focused button as Space does; outside a dialog only an
    // auto-default button takes it.
    for (QPushButton* button : {b_chose, b_start, b_exit}) {
        button->setAutoDefault(true);
    }

    OpenDlg = Named(new QFileDialog(this), "OpenDlg");
    OpenDlg->setFileMode(QFileDialog::ExistingFiles);
    OpenDlg->setSizeGripEnabled(true);

    // 443 x 315 with a typical frame and title bar around the menu and this area.
    client->setFixedSize(kMainClientSize.Width, kMainClientSize.Height);
}

void TfrmMain::BuildMenu() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    N1 = Named(menuBar()->addMenu(QString()), "N1");
    N2 = Named(N1->addAction(QString()), "N2");
    N2->setShortcut(QKeySequence(Qt::Key_F1));
    N10 = Named(N1->addMenu(QString()), "N10");
    auto* languages = new QActionGroup(N10);
    const std::pair<QAction**, const char*> entries[] = {
        {&N11, "N11"}, {&N12, "N12"}, {&N13, "N13"}, {&N14, "N14"}};
    for (const auto& [entry, name] : entries) {
        *entry = Named(N10->addAction(QString()), name);
        (*entry)->setCheckable(true);
        languages->addAction(*entry);
    }
    N12->setText(Text(kChineseCaption));
    N13->setText(Text(kTraditionalChineseCaption));
    N14->setText(Text(kEnglishCaption));
    LanguageEntry(SavedLanguageChoice())->setChecked(true);
    N1->addSeparator();
    N7 = Named(N1->addAction(QString()), "N7");
    N1->addSeparator();
    N9 = Named(N1->addAction(QString()), "N9");
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmMain::BuildTrayIcon() {
    TrayIcon1 = Named(new QSystemTrayIcon(QApplication::windowIcon(), this), "TrayIcon1");
    TrayIcon1->setToolTip(Text(kTrayHint));
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) {
                    showNormal();
                    raise();
                    activateWindow();
                }
            });
    // Without a tray the window must keep its taskbar entry, or it could not be got back.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        TrayIcon1->show();
    }
}

// Every text of the window in the current language: at start and when it changes.
void TfrmMain::ApplyTexts() {
    RzGroupBox2->setTitle(Tr(kOperationGroupCaption));
    B_lock->setText(Tr(kEncryptCaption));
    b_unlock->setText(Tr(kDecryptCaption));
    RzGroupBox3->setTitle(Tr(kGradeGroupCaption));
    gradeLow_->setText(Tr(kGradeLowCaption));
    gradeLow_->adjustSize();
    gradeHigh_->setText(Tr(kGradeHighCaption));
    gradeHigh_->adjustSize();
    RzGroupBox4->setTitle(Tr(kPasswordGroupCaption));
    b_pwd->setText(Tr(kUsePasswordCaption));
    E_pwd->setToolTip(Tr(kPasswordHint));
    QTreeWidgetItem* header = L_filelist->headerItem();
    header->setText(kPathColumn, Tr(kPathColumnCaption));
    header->setText(kOperationColumn, Tr(kOperationColumnCaption));
    header->setText(kStatusColumn, Tr(kStatusColumnCaption));
    b_replace->setText(Tr(kReplaceCaption));
    b_chose->setText(Tr(kChooseCaption));
    b_start->setText(Tr(kStartCaption));
    b_exit->setText(Tr(kExitCaption));
    N1->setTitle(Tr(kMenuCaption));
    N2->setText(Tr(kHelpCaption));
    N10->setTitle(Tr(kLanguageMenuCaption));
    N11->setText(Tr(kSystemLanguageCaption));
    N7->setText(Tr(kAboutCaption));
    N9->setText(Tr(kQuitCaption));
    DescribeForScreenReaders();
    ShowGrade();
    ListChanged();
}

// Names for what has no caption of its own, and a word more where the caption says little.
void TfrmMain::DescribeForScreenReaders() {
    for (const auto& [control, text] : kControlDescriptions) {
        findChild<QWidget*>(QString::fromLatin1(control))->setAccessibleDescription(Tr(text));
    }
    b_grade->setAccessibleName(Tr(kGradeName));
    E_pwd->setAccessibleName(Tr(kPasswordName));
    PB_single->setAccessibleName(Tr(kSingleBarName));
    PB_total->setAccessibleName(Tr(kTotalBarName));
    L_filelist->setAccessibleName(Tr(kListName));
    b_start->setAccessibleDescription(Tr(kStartDescription));
    b_exit->setAccessibleDescription(Tr(kExitDescription));
}

// As the controls are laid out: the left column of options, the right one, the
// list, then the bottom row from left to right.
void TfrmMain::SetTabOrder() {
    QWidget* const order[] = {B_lock,     b_unlock,  b_grade, b_pwd,   E_pwd,
                              L_filelist, b_replace, b_chose, b_start, b_exit};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void TfrmMain::ConnectHandlers() {
    connect(b_chose, &QPushButton::clicked, this, &TfrmMain::b_choseClick);
    connect(b_start, &QPushButton::clicked, this, &TfrmMain::b_startClick);
    connect(b_exit, &QPushButton::clicked, this, &TfrmMain::b_exitClick);
    connect(b_pwd, &QCheckBox::clicked, this, &TfrmMain::b_pwdClick);
    connect(N2, &QAction::triggered, this, &TfrmMain::N2Click);
    connect(N7, &QAction::triggered, this, &TfrmMain::N7Click);
    connect(N9, &QAction::triggered, this, &TfrmMain::N9Click);
    for (const LanguageChoice choice : kLanguageChoices) {
        connect(LanguageEntry(choice), &QAction::triggered, this,
                [this, choice] { ChooseLanguage(choice); });
    }

    connect(B_lock, &QRadioButton::toggled, this, [this](bool checked) {
        logic_->SetOperation(checked ? BatchOperation::Encrypt : BatchOperation::Decrypt);
    });
    connect(b_grade, &QSlider::valueChanged, this, [this](int grade) { logic_->SetGrade(grade); });
    connect(b_grade, &QSlider::valueChanged, this, &TfrmMain::ShowGrade);
    connect(b_grade, &QSlider::sliderPressed, this, &TfrmMain::ShowGrade);
    connect(b_replace, &QCheckBox::toggled, this,
            [this](bool checked) { logic_->SetReplace(checked); });
    // The box's state, however it changed (a click, a key, an assistive tool's
    // toggle), decides whether the field is enabled.
    connect(b_pwd, &QCheckBox::toggled, this, [this](bool checked) {
        logic_->SetUsePassword(checked);
        E_pwd->setEnabled(logic_->PasswordFieldEnabled());
    });
    connect(E_pwd, &QLineEdit::textChanged, this,
            [this](const QString& text) { logic_->SetPassword(PasswordText(text)); });
    connect(E_pwd, &QLineEdit::inputRejected, this, &TfrmMain::ShowPasswordRefusal);
}

void TfrmMain::FormCreate(const std::vector<std::string>& commandLine) {
    handle_ = platform::NewWindowHandle();
    // Runs on the worker thread: only queue the message.
    platform::RegisterReceiver(
        handle_, [this](unsigned message, std::int64_t wparam, std::int64_t lparam) {
            QCoreApplication::postEvent(this, new FileMessageEvent(message, wparam, lparam));
        });
    logic_->FormCreate(handle_, commandLine);
}

void TfrmMain::b_choseClick() {
    const QStringList files = ChooseFiles();
    if (!files.isEmpty()) {
        AddFiles(files);
    }
}

void TfrmMain::AddFiles(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& file : files) {
        paths.push_back(QFile::encodeName(file).toStdString());
    }
    logic_->AddFiles(std::move(paths));
}

void TfrmMain::ListChanged() {
    L_filelist->clear();
    const std::vector<ListItem>& items = logic_->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* row = new QTreeWidgetItem(
            L_filelist, {Text(items[i].Path), Text(OperationText(items[i].Operation)), QString()});
        row->setToolTip(kPathColumn, row->text(kPathColumn));
        ShowItem(i);
    }
}

// A file that did not end in 完成 stands out by more than its words: a batch where
// every file failed must not look like one that succeeded.
void TfrmMain::ShowItem(std::size_t index) {
    QTreeWidgetItem* row = L_filelist->topLevelItem(static_cast<int>(index));
    const ListItem& item = logic_->Items()[index];
    row->setText(kStatusColumn, Text(StatusText(item)));
    row->setToolTip(kStatusColumn, row->text(kStatusColumn));
    if (item.Failed()) {
        row->setIcon(kStatusColumn, style()->standardIcon(QStyle::SP_MessageBoxWarning));
        row->setForeground(kStatusColumn, FailedTextColour());
    } else {
        row->setIcon(kStatusColumn, QIcon());
        row->setData(kStatusColumn, Qt::ForegroundRole, QVariant());
    }
}

// The item in progress stays in view, and its whole text in its tooltip; a screen
// reader hears the new status of its cell.
void TfrmMain::ItemChanged(std::size_t index) {
    ShowItem(index);
    const int row = static_cast<int>(index);
    L_filelist->scrollToItem(L_filelist->topLevelItem(row));
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(L_filelist);
    if (QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr) {
        if (QAccessibleInterface* cell = table->cellAt(row, kStatusColumn)) {
            QAccessibleEvent changed(cell, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
    }
}

void TfrmMain::b_startClick() {
    // Disabling the focused button would pass the focus on to 离开, where the next
    // Space would quit: the list holds it during the batch, and 开始 gets it back.
    returnFocusToStart_ = focusWidget() == b_start || focusWidget() == b_chose;
    if (returnFocusToStart_) {
        L_filelist->setFocus();
    }
    logic_->Start();
}

void TfrmMain::RunningChanged() {
    b_chose->setEnabled(logic_->ChooserEnabled());
    b_start->setEnabled(logic_->StartEnabled());
    // Unless the user has moved the focus elsewhere meanwhile.
    if (!logic_->Running() && returnFocusToStart_ && focusWidget() == L_filelist) {
        b_start->setFocus();
    }
    if (logic_->Running()) {
        desktop_->DelaySessionEnd(Text(BatchRunningText(logic_->Items().size())));
        desktop_->ShowProgress(0.0);
        return;
    }
    desktop_->ReleaseSessionEnd();
    desktop_->HideProgress();
    // A batch left to run in the tray says how it ended.
    if (!isVisible()) {
        desktop_->Notify(Text(BatchEndText(logic_->Items())));
    }
}

void TfrmMain::BarChanged(Bar bar) {
    if (bar == Bar::Single) {
        PB_single->setValue(logic_->SingleBar().Percent());
    } else {
        PB_total->setValue(logic_->TotalBar().Percent());
        if (logic_->Running()) {
            desktop_->ShowProgress(logic_->TotalBar().Percent() / 100.0);
        }
    }
}

void TfrmMain::ShowUnreadableFolders(const std::string& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, Text(kWindowTitle), Text(text),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("unreadableFolders"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TfrmMain::CloseWindow() {
    close();
}

void TfrmMain::b_exitClick() {
    close();
}

void TfrmMain::N9Click() {
    close();
}

// Enabling the field follows the box's state (ConnectHandlers); a click also
// takes the typing there.
void TfrmMain::b_pwdClick() {
    if (b_pwd->isChecked()) {
        E_pwd->setFocus();
    }
}

// The desktop's opener takes the file alone; the viewer parameter is Windows'.
void TfrmMain::N2Click() {
    const HelpCall help = HelpCallFor(platform::OwnExecutableDirectory());
    Launch(QStringLiteral("xdg-open"), {Text(help.File)}, Text(help.Directory),
           [this, file = help.File](const QString& failure) {
               if (!failure.isEmpty()) {
                   ShowHelpFailure(file, failure);
               }
           });
}

// Not modal: the window stays usable, and a batch goes on.
void TfrmMain::ShowHelpFailure(const std::string& file, const QString& failure) {
    auto* box =
        new QMessageBox(QMessageBox::Warning, Text(kWindowTitle),
                        Text(HelpFailureText(file, failure.toStdString())), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("helpFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Said at the field the moment a key is refused; the beep tells those who cannot see it.
void TfrmMain::ShowPasswordRefusal() {
    const std::string reason = PasswordRefusalText(passwordValidator_->LastRefusal());
    if (reason.empty()) {
        return;
    }
    QApplication::beep();
    QToolTip::showText(E_pwd->mapToGlobal(QPoint(0, E_pwd->height())), Text(reason), E_pwd);
}

// The grade in the slider's tooltip, and beside its handle while it moves.
void TfrmMain::ShowGrade() {
    const QString grade = Text(GradeText(b_grade->value()));
    b_grade->setToolTip(grade);
    if (b_grade->isSliderDown() || b_grade->hasFocus()) {
        const int handle = QStyle::sliderPositionFromValue(b_grade->minimum(), b_grade->maximum(),
                                                           b_grade->value(), b_grade->width());
        QToolTip::showText(b_grade->mapToGlobal(QPoint(handle, b_grade->height())), grade, b_grade);
    }
}

QAction* TfrmMain::LanguageEntry(LanguageChoice choice) const {
    const std::array<QAction*, 4> entries = {N11, N12, N13, N14};
    return entries.at(static_cast<std::size_t>(LanguageMenuPosition(choice)));
}

// Remembered for the next start, and shown at once in every window.
void TfrmMain::ChooseLanguage(LanguageChoice choice) {
    SaveLanguageChoice(choice);
    UseWindowLanguage(LanguageOf(choice));
}

void TfrmMain::SetAboutWindow(TfrmAbout* about) {
    frmAbout = about;
}

// Not modal, and always the one window.
void TfrmMain::N7Click() {
    if (frmAbout) {
        frmAbout->show();
        frmAbout->raise();
        frmAbout->activateWindow();
    }
}

bool TfrmMain::event(QEvent* event) {
    if (event->type() != FileMessageEvent::Kind()) {
        return QMainWindow::event(event);
    }
    const auto* posted = static_cast<const FileMessageEvent*>(event);
    logic_->Receive(posted->message, posted->wparam, posted->lparam);
    return true;
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ApplyTexts();
    }
    if (event->type() == QEvent::WindowStateChange && isMinimized() && TrayIcon1->isVisible()) {
        // Hiding inside the state change confuses some window managers; do it next turn.
        QTimer::singleShot(0, this, &QWidget::hide);
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (logic_->RequestClose() == MainWindowLogic::CloseAnswer::AfterBatch) {
        // The file in progress stops at its next block and is left as it was; the
        // logic calls CloseWindow once the batch has ended.
        setEnabled(false);
        event->ignore();
        return;
    }
    TrayIcon1->hide();
    event->accept();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched != L_filelist->viewport()) {
        return QMainWindow::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (logic_->AcceptsFiles() && !LocalFilesOf(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFilesOf(drop->mimeData());
            if (logic_->AcceptsFiles() && !files.isEmpty()) {
                drop->acceptProposedAction();
                AddFiles(files);
            }
            return true;
        }
        default:
            return QMainWindow::eventFilter(watched, event);
    }
}
