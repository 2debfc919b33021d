#pragma once

#include <QWidget>
#include <string>

#include "platform/qt/http/nm_http.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TLabel;
class TMemo;

// The one window: the query inputs, the hidden boxes a query keeps its data in, and the two
// groups of value labels. The controls hold all state between events.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    // `ladderHost` is the site every query asks, "host" or "host:port".
    explicit TMainForm(std::string ladderHost, QWidget* parent = nullptr);
    ~TMainForm() override;

    TNMHTTP* NMHTTP1;
    QGroupBox* GroupBox1;
    QRadioButton* UserNameRB;
    QRadioButton* UIDRB;
    QLineEdit* UserNameUIDEdit;
    TMemo* Memo1;
    QPushButton* LadderInfo;
    QLineEdit* Edit1;
    QGroupBox* GroupBox2;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    QGroupBox* GroupBox3;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label11;
    TLabel* Label12;
    TLabel* Label13;
    TLabel* Label14;
    TLabel* Label15;
    TLabel* Label16;
    TLabel* Label17;
    TLabel* Label18;

    void NMHTTP1Failure(CmdType Cmd);
    void NMHTTP1Success(CmdType Cmd);
    void UserNameUIDEditKeyPress(QObject* Sender, char& Key);
    void LadderInfoClick(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void WireEvents();
    void CenterOnDesktop();

    const std::string ladderHost_;
    bool placed_ = false;
};

// The main window, while it exists.
extern TMainForm* MainForm;
