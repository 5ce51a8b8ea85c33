// TfrmAbout: the product name, the running executable's version and a picture.
#pragma once

#include <QDialog>
#include <span>

class QLabel;
class QPushButton;

class TfrmAbout : public QDialog {
    Q_OBJECT

  public:
    // `picture` is a JPEG image; one that cannot be decoded leaves the picture out.
    explicit TfrmAbout(std::span<const unsigned char> picture, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    static QString Tr(const char* original);
    void ApplyTexts();
    void FormShow();
    void B_okClick();

    QLabel* Image1 = nullptr;
    QLabel* RzLabel1 = nullptr;
    QLabel* RzLabel2 = nullptr;
    QLabel* L_ver = nullptr;
    QLabel* RzLabel7 = nullptr;
    QLabel* RzURLLabel1 = nullptr;
    QPushButton* B_ok = nullptr;
};
