/* The same dialogue written plainly in C with printf and scanf, the yardstick
 * for the program's start-up in bench/run.sh. Compiled there with
 * -fexec-charset=CP932, so that it writes the same bytes. */
#include <stdio.h>

int main(void) {
  int friend_count = 0, points_per_friend = 0, quit = 0;
  do {
    printf("2007.12.21\nご利用ありがとうございます\n"
           "ぽろねこの友達還元ポイントを計算するプログラムです\n\n");
    printf("https://hibarinomori.example/\n「ヒバリノモリ」で検索可\n");
    printf("友達人数は？\n-->");
    if (scanf("%d", &friend_count) != 1) return 0;
    printf("友達が獲得するのは何ポイントくらい？\n-->");
    if (scanf("%d", &points_per_friend) != 1) return 0;
    int rate = friend_count > 99 ? 35 : friend_count > 9 ? 30 : friend_count > 4 ? 25
             : friend_count > 1 ? 20 : 10;
    long long points = (long long)friend_count * points_per_friend * rate / 100;
    printf("あなたが毎月獲得できるのは、%lldポイント(約%lld円)です\n\n", points, points / 10);
    printf("プログラムご利用ありがとうございます\n"
           "私のサイト「ヒバリノモリ」で検索可　から登録してくださった方には毎月１-２回　"
           "「ぽろねこ攻略のコツ」を配信しています。\n"
           "内容は、初心者さんへのアドバイス、から　友達紹介を安定して行う方法、などを配信しています\n\n"
           "送信頻度は\n私のサイトの更新履歴をご覧ください☆\n\n\n");
    printf("終了しますか？（Y=1,N=0）-->");
    if (scanf("%d", &quit) != 1) return 0;
  } while (quit == 0);
  return 0;
}
