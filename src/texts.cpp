// This file is compiled with the console's encoding as the execution
// character set: the UTF-8 literals below become the bytes on screen.
#include "texts.hpp"

#include "website.hpp"

const std::string_view banner_text =
    "2007.12.21\n"
    "ご利用ありがとうございます\n"
    "ぽろねこの友達還元ポイントを計算するプログラムです\n"
    "\n";

const std::string_view website_text = PORONEKO_WEBSITE_URL
    "\n"
    "「ヒバリノモリ」で検索可\n";

const std::string_view friend_count_prompt =
    "友達人数は？\n"
    "-->";

const std::string_view points_prompt =
    "友達が獲得するのは何ポイントくらい？\n"
    "-->";

const std::string_view result_format =
    "あなたが毎月獲得できるのは、%dポイント(約%d円)です\n"
    "\n";

const std::string_view newsletter_text =
    "プログラムご利用ありがとうございます\n"
    "私のサイト「ヒバリノモリ」で検索可　から登録してくださった方には毎月１-２回　"
    "「ぽろねこ攻略のコツ」を配信しています。\n"
    "内容は、初心者さんへのアドバイス、から　友達紹介を安定して行う方法、などを配信しています\n"
    "\n"
    "送信頻度は\n"
    "私のサイトの更新履歴をご覧ください☆\n"
    "\n"
    "\n";

const std::string_view quit_prompt = "終了しますか？（Y=1,N=0）-->";

const std::string_view out_of_range_notice =
    "-2147483648から2147483647までの数で入力してください\n";

const std::string_view not_a_number_notice = "数字で入力してください\n";

const std::string_view end_of_input_text = "\n";

const std::string_view fullwidth_space = "　";
const std::string_view fullwidth_plus = "＋";
const std::string_view fullwidth_minus = "－";

const std::array<std::string_view, 10> fullwidth_digits = {"０", "１", "２", "３", "４",
                                                           "５", "６", "７", "８", "９"};

const std::array<std::string_view, 2> fullwidth_commas = {"，", "、"};
const std::string_view fullwidth_full_stop = "．";
const std::array<std::string_view, 5> multipliers = {"十", "百", "千", "万", "億"};

const std::array<std::string_view, 2> friend_count_units = {"人", "名"};
const std::string_view points_unit = "ポイント";
const std::array<std::string_view, 3> approximation_words = {"くらい", "ぐらい", "程度"};

const std::string_view yes_word = "はい";
const std::string_view no_word = "いいえ";

const std::array<std::string_view, 26> fullwidth_capital_letters = {
    "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ", "Ｉ", "Ｊ", "Ｋ", "Ｌ", "Ｍ",
    "Ｎ", "Ｏ", "Ｐ", "Ｑ", "Ｒ", "Ｓ", "Ｔ", "Ｕ", "Ｖ", "Ｗ", "Ｘ", "Ｙ", "Ｚ"};
const std::array<std::string_view, 26> fullwidth_small_letters = {
    "ａ", "ｂ", "ｃ", "ｄ", "ｅ", "ｆ", "ｇ", "ｈ", "ｉ", "ｊ", "ｋ", "ｌ", "ｍ",
    "ｎ", "ｏ", "ｐ", "ｑ", "ｒ", "ｓ", "ｔ", "ｕ", "ｖ", "ｗ", "ｘ", "ｙ", "ｚ"};
