// tekvorn: the text table, English and Japanese side by side.
#include "tekvorn/qmr_texts.h"

#include "tekvorn/qmr_comm.h"

#include <cstring>
#include <string>

namespace {

// One message in both languages. The id documents the row; the lookup in qmr_text_lang goes by
// position and does not compare it.
struct TextRow {
    int id;
    const char* en;
    const char* ja;
};

// The rows must stand in the order of QmrTextId, because qmr_text_lang uses the id as the index.
// Two swapped rows still compile and pass the size check below, yet each id then shows the other's
// text. A new id therefore needs its row at the same place as in the enum, not just somewhere in
// the table.
constexpr TextRow TEXTS[] = {
    {QMR_T_ARG_UNKNOWN_CMD, "Argument is unknown command.", "引数が不明なコマンドです。"},
    {QMR_T_ARG_OPTION_ARGS, "Arguments of an option is incorrect.", "オプションの引数が正しくありません。"},
    {QMR_T_ARG_OPTION_OR_ARGS, "An option or arguments of an option are incorrect.",
     "オプションまたはオプションの引数が正しくありません。"},
    {QMR_T_ARG_NOT_INPUT, "The argument necessary for the command is not input.",
     "コマンドに必要な引数が入力されていません。"},
    {QMR_T_ARG_OPTION, "An option is incorrect.", "オプションが正しくありません。"},
    {QMR_T_ARG_NO_FOLDER, "Folder is not exist.", "フォルダが存在しません。"},
    {QMR_T_SYSERR, "System error.", "システムエラーです。"},
    {QMR_T_MAXAPP, "Maximum application start.", "アプリケーションの起動数が上限に達しました。"},
    {QMR_T_INSTALL_LONG, "Install path is too long.", "インストールパスが長すぎます。"},
    {QMR_T_INVARG, "Invalid argument.", "引数が不正です。"},
    {QMR_T_INVOPA, "Invalid option argument.", "オプションの引数が不正です。"},
    {QMR_T_INVOPT, "Invalid option.", "オプションが不正です。"},
    {QMR_T_LNGARG, "Argument too long.", "引数が長すぎます。"},
    {QMR_T_MAXARG, "Maximum argument.", "引数の数が上限を超えました。"},
    {QMR_T_NOFOLDER, "No such folder.", "フォルダがありません。"},
    {QMR_T_REQCMD, "Required action/object list.", "アクション/オブジェクトの指定が必要です。"},
    {QMR_T_REQOPT, "Required option list.", "必要なオプションが指定されていません。"},
    {QMR_T_UNWCMD, "Unknown command.", "不明なコマンドです。"},
    {QMR_T_UNWOPT, "Unknown option.", "不明なオプションです。"},
    {QMR_T_REPORT_LONG, "Report name too long.", "レポート名が長すぎます。"},
    {QMR_T_REPORT_RESERVED, "Report name reserved.", "レポート名は予約されています。"},
    {QMR_T_WEBERR, "Web access error.", "Webアクセスエラーです。"},
    {QMR_T_CFILE_INVALID, "Certificate file invalid.", "認証ファイルが不正です。"},
    {QMR_T_CERT_NOT_EFFECTIVE, "A certificate does not become effective.", "認証が有効になっていません。"},
    {QMR_T_LOGIN_NEEDED, "Login is necessary.", "ログインが必要です。"},
    {QMR_T_FILE_ILLEGAL, "The file is illegal.", "ファイルが不正です。"},
    {QMR_T_SRV_UNRESOLVED, "Server name can not be resolved.", "サーバ名を解決できません。"},
    {QMR_T_SRV_NO_RESPONSE, "Server is no response.", "サーバが応答しません。"},
    {QMR_T_PROXY_UNRESOLVED, "Proxy server name can not be resolved.", "プロキシサーバ名を解決できません。"},
    {QMR_T_CMD_REJECTED, "The control command rejected.", "制御コマンドが拒否されました。"},
    {QMR_T_LOG_INVALID, "Log file invalid.", "ログファイルが不正です。"},
    {QMR_T_MEMORY, "Memory allocate error.", "メモリ確保エラーです。"},
    {QMR_T_INVALID_ENV, "Invalid environment value.", "環境変数の値が不正です。"},
    {QMR_T_ADV_SERVICE, "Please call to service center.", "サービスセンターに連絡してください。"},
    {QMR_T_ADV_CHECK_APP, "Please check starting application.", "起動中のアプリケーションを確認してください。"},
    {QMR_T_ADV_INSTALL_240, "Specify the install path with up to 240 bytes.",
     "インストールパスは240バイト以内で指定してください。"},
    {QMR_T_ADV_HELP, "Please refer to the help.", "ヘルプを参照してください。"},
    {QMR_T_ADV_REPORT_PARAM, "Please check input '-report' parameter.", "'-report' パラメータを確認してください。"},
    {QMR_T_ADV_SERVER, "Please confirm the setting of server.", "サーバの設定を確認してください。"},
    {QMR_T_ADV_LOGIN_AGAIN, "Please login again.", "再度ログインしてください。"},
    {QMR_T_ADV_MOVE_CFILE, "Please move 'tekvorncer' file from the installation directory.",
     "インストールディレクトリから 'tekvorncer' ファイルを移動してください。"},
    {QMR_T_ADV_SERVER_NAME, "Please check the setting of server name.", "サーバ名の設定を確認してください。"},
    {QMR_T_ADV_SERVER_READY, "Input argument server is incorrect or server is not ready.",
     "引数のサーバが正しくないか、サーバの準備ができていません。"},
    {QMR_T_ADV_NETWORK, "Please check your network equipment and cables.",
     "ネットワーク機器とケーブルを確認してください。"},
    {QMR_T_ADV_PROXY, "Please confirm the setting of proxy server.", "プロキシサーバの設定を確認してください。"},
    {QMR_T_ADV_PROXY_NAME, "Please check the setting of proxy server name.",
     "プロキシサーバ名の設定を確認してください。"},
    {QMR_T_ADV_FILE_STATEMENT, "Please check target file statement.", "対象ファイルの状態を確認してください。"},
    {QMR_T_ADV_FILE_PERMISSION, "Please check target file permission.", "対象ファイルのアクセス権を確認してください。"},
    {QMR_T_ADV_MOVE_CFILE_LOG, "Please move 'tekvorncer' or 'log' file from the installation directory.",
     "インストールディレクトリから 'tekvorncer' または 'log' ファイルを移動してください。"},
    {QMR_T_ADV_TERMINATE, "Please other program terminate.", "他のプログラムを終了してください。"},
    {QMR_T_ADV_HTTP_PROXY, "Please confirm the setting of HTTP_PROXY.", "HTTP_PROXY の設定を確認してください。"},
};
// QMR_T_COUNT is the last enumerator and counting starts at 0, so it equals the number of real
// ids. This stops the build when a row was forgotten or added twice, which would otherwise let an
// id read past the end. It does not check the order.
static_assert(sizeof TEXTS / sizeof TEXTS[0] == QMR_T_COUNT, "one row per text id");

// The usage, line by line; a line without a Japanese text is the same in both.
struct UsageLine {
    // Must not be null: joinUsage falls back to it for each line without a Japanese text.
    const char* en;
    const char* ja;
};

// The finished text serves as a format string: the "%s" of the Model line takes the first argument
// and that of the Ver&Rev line the second. Any further percent sign in a line would be read as a
// conversion, and swapping the two lines would swap the values. Neighbouring literals without a
// comma between them form one line, as in the download and delete entries.
constexpr UsageLine USAGE[] = {
    {"", nullptr},
    {"Model  : %s", nullptr},
    {"Ver&Rev: %s", nullptr},
    {"", nullptr},
    {"Usage:  tekvorn [options]", "使用法: tekvorn [options]"},
    {"        tekvorn <action> <object> [parameters]", nullptr},
    {"Options:", "オプション:"},
    {"  -h                                   Help/Usage", "  -h                                   ヘルプ/使用法"},
    {"  -login <user_name> <password>        Specify LOGIN explicitly",
     "  -login <user_name> <password>        ログインを明示的に指定"},
    {"  -logout                              Specify LOGOUT",
     "  -logout                              ログアウトを指定"},
    {"", nullptr},
    {"<User authentification>", "<ユーザ認証>"},
    {"  <option>       <parameters>", nullptr},
    {"  -login         <user_name> <password> -servername {<hostname> | <ipaddress>} [-port <port>] [-serial <serial>]",
     nullptr},
    {"  -logout        -servername {<hostname> | <ipaddress>}", nullptr},
    {"", nullptr},
    {"<Report management>", "<レポート管理>"},
    {"  <action> <object>    <parameters>", nullptr},
    {"   get      reportinfo -servername {<hostname> | <ipaddress>}", nullptr},
    {"   add      report     -servername {<hostname> | <ipaddress>} [-report <report_name> ]", nullptr},
    {"   download report     -servername {<hostname> | <ipaddress>} {-report <report_name> | -report_id <report_id>} "
     "-targetfolder <folder>",
     nullptr},
    {"   delete   report     -servername {<hostname> | <ipaddress>} {-report <report_name> | -report_id <report_id>} "
     "[-fill]",
     nullptr},
    {"", nullptr},
    {"<RelocationLog management>", "<再配置ログ管理>"},
    {"  <action> <object>            <parameters>", nullptr},
    {"  get       relocationloginfo  -servername {<hostname> | <ipaddress>}", nullptr},
    {"  add       relocationlog      -servername {<hostname> | <ipaddress>} [-logname <logname>]", nullptr},
    {"  download  relocationlog      -servername {<hostname> | <ipaddress>} -targetfolder <folder> {-logname <logname> "
     "| -logname LatestLog}",
     nullptr},
    {"  delete    relocationlog      -servername {<hostname> | <ipaddress>} {-logname <logname> | -logname LatestLog}",
     nullptr},
    {"", nullptr},
    {"Parameters:", "パラメータ:"},
    {"  -servername    {<hostname> | <ipaddress>}  Specify the SVP hostname or IP address.",
     "  -servername    {<hostname> | <ipaddress>}  SVPのホスト名またはIPアドレスを指定します。"},
    {"  -port          <port>                      Specify the Port No.",
     "  -port          <port>                      ポート番号を指定します。"},
    {"  -serial        <serial>                    Specify the Seq(Serial) of the RAID.",
     "  -serial        <serial>                    RAIDのシーケンス(シリアル)番号を指定します。"},
    {"  -report        <report_name>               Specify the Report Name.",
     "  -report        <report_name>               レポート名を指定します。"},
    {"  -report_id     <report_id>                 Specify the ReportID.",
     "  -report_id     <report_id>                 レポートIDを指定します。"},
    {"  -targetfolder  <folder>                    Specify the download folder.",
     "  -targetfolder  <folder>                    ダウンロード先フォルダを指定します。"},
    {"  -fill                                      Report is deleted only full of the server reports.",
     "  -fill                                      サーバのレポートが満杯のときだけレポートを削除します。"},
    {"  -logname       <logname>                   Specify the Relocation Log Name.",
     "  -logname       <logname>                   再配置ログ名を指定します。"},
    {"", nullptr},
};
// The literal count makes a lost comma visible: two lines that merge into one literal would
// otherwise just change the help output. Adding or removing a line means changing the number here
// as well.
static_assert(sizeof USAGE / sizeof USAGE[0] == 40, "the usage has 40 lines");

// Builds the whole usage in one language. Entries with an empty text become blank lines, and the
// last entry ends with a newline too.
std::string joinUsage(bool japanese)
{
    std::string text;
    for (const UsageLine& l : USAGE) {
        // The && binds tighter than the ?:, so the Japanese text is taken only when it is both
        // wanted and present; otherwise the English one is used.
        text += japanese && l.ja != nullptr ? l.ja : l.en;
        text += '\n';
    }
    return text;
}

} // namespace

// The table lookup behind qmr_text. The result points at a string literal, so it stays valid for
// the whole run and must not be freed.
const char* qmr_text_lang(int id, bool japanese)
{
    // QMR_T_NONE is -1 and lands here, so a caller with no message to show gets an empty string
    // instead of a null pointer. The same goes for QMR_T_COUNT itself, one past the last row.
    if (id < 0 || id >= QMR_T_COUNT) return "";
    return japanese ? TEXTS[id].ja : TEXTS[id].en;
}

// The null check comes first, so messages can be fetched before a handle exists; they are then
// English.
const char* qmr_text(const QmrHandle* hdlp, int id)
{
    return qmr_text_lang(id, hdlp != nullptr && hdlp->japanese != 0);
}

// Works on the three values alone, in order of precedence, without reading the environment itself.
// LC_ALL "C" with LANG "ja_JP.UTF-8" gives English, because the first value that is set decides
// and the rest are not looked at. LC_ALL "" with the same LANG gives Japanese, since an empty
// value counts as unset.
bool qmr_locale_is_japanese(const char* lc_all, const char* lc_messages, const char* lang)
{
    // The first of the three that is set and not empty decides, as for message catalogues.
    for (const char* v : {lc_all, lc_messages, lang})
        if (v != nullptr && v[0] != '\0') return std::strncmp(v, "ja", 2) == 0;
    // None of the three is set: English is the default.
    return false;
}

const char* qmr_usage_text(bool japanese)
{
    // Both languages are joined once, on the first call. The strings have to be static, because
    // the function hands out a pointer into them that callers use after it has returned.
    static const std::string en = joinUsage(false);
    static const std::string ja = joinUsage(true);
    return japanese ? ja.c_str() : en.c_str();
}
