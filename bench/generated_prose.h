// Russian and Chinese prose made in code for the search benchmarks: words of
// a fixed vocabulary drawn with Zipf-like frequencies into sentences, so that
// common letters are common and rare words rare, as in real text. A fixed
// 64-bit LCG makes every run and every machine search the same bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/generated_text.h"

namespace velmora::bench {

// The vocabularies, most frequent first. An entry may hold a space: it is
// then a phrase that always appears whole.
inline constexpr std::string_view RussianWords[] = {
    "и",
    "в",
    "не",
    "на",
    "что",
    "он",
    "с",
    "я",
    "как",
    "она",
    "его",
    "это",
    "к",
    "но",
    "они",
    "а",
    "то",
    "по",
    "все",
    "так",
    "из",
    "за",
    "было",
    "у",
    "же",
    "вы",
    "бы",
    "от",
    "её",
    "мы",
    "о",
    "был",
    "только",
    "ещё",
    "когда",
    "уже",
    "для",
    "была",
    "вот",
    "сказал",
    "да",
    "ну",
    "ли",
    "до",
    "нет",
    "если",
    "или",
    "ни",
    "быть",
    "него",
    "ему",
    "даже",
    "там",
    "потом",
    "себя",
    "ничего",
    "ей",
    "может",
    "тут",
    "где",
    "есть",
    "надо",
    "теперь",
    "тоже",
    "тогда",
    "чтобы",
    "им",
    "очень",
    "будет",
    "который",
    "этот",
    "тот",
    "свой",
    "весь",
    "один",
    "человек",
    "время",
    "Пьер",
    "Наташа",
    "князь Андрей",
    "жизнь",
    "день",
    "рука",
    "глаза",
    "дом",
    "слово",
    "место",
    "лицо",
    "друг",
    "голос",
    "дело",
    "дверь",
    "голова",
    "минута",
    "война",
    "солдат",
    "офицер",
    "армия",
    "император",
    "письмо",
    "мысль",
    "сердце",
    "земля",
    "город",
    "улица",
    "вечер",
    "утро",
    "ночь",
    "окно",
    "комната",
    "стол",
    "лошадь",
    "дорога",
    "поле",
    "лес",
    "река",
    "небо",
    "солнце",
    "отец",
    "мать",
    "сын",
    "дочь",
    "брат",
    "сестра",
    "жена",
    "муж",
    "ребёнок",
    "люди",
    "Николай",
    "Ростов",
    "графиня",
    "Москва",
    "Москвы",
    "Москве",
    "Петербург",
    "Кутузов",
    "Наполеон",
    "Марья",
    "Соня",
    "Денисов",
    "Долохов",
    "Элен",
    "знать",
    "говорить",
    "думать",
    "видеть",
    "хотеть",
    "сказать",
    "сделать",
    "стоять",
    "сидеть",
    "идти",
    "пойти",
    "смотреть",
    "понимать",
    "любить",
    "жить",
    "ждать",
    "спросить",
    "ответить",
    "взять",
    "сказала",
    "говорил",
    "думал",
    "смотрел",
    "подумал",
    "видел",
    "знал",
    "вошёл",
    "вышел",
    "улыбнулся",
    "хорошо",
    "сейчас",
    "опять",
    "вдруг",
    "никогда",
    "всегда",
    "здесь",
    "быстро",
    "тихо",
    "долго",
    "новый",
    "старый",
    "большой",
    "молодой",
    "хороший",
    "последний",
    "русский",
    "французский",
    "белый",
    "чёрный",
    "красный",
    "два",
    "три",
    "первый",
    "другой",
    "самый",
    "каждый",
    "такой",
    "наш",
    "ваш",
    "мой",
    "твой",
    "счастье",
    "любовь",
    "правда",
    "смерть",
    "полк",
    "батарея",
    "пушка",
    "выстрел",
    "сражение",
    "мост",
    "деревня",
    "имение",
    "бал",
    "разговор",
    "вопрос",
    "ответ",
    "улыбка",
    "слёзы",
    "радость",
    "страх",
    "надежда",
    "судьба",
    "ёлка",
    "объяснение",
    "обстоятельство",
    "превосходительство",
    "удивительно",
};

inline constexpr std::string_view ChineseWords[] = {
    "的",     "了",   "是",   "我",   "你",   "他",     "她",   "在",     "有",   "这",
    "那",     "不",   "人",   "一",   "个",   "上",     "来",   "说",     "到",   "时",
    "大",     "地",   "为",   "子",   "中",   "们",     "和",   "也",     "就",   "要",
    "会",     "对",   "着",   "去",   "好",   "看",     "还",   "没",     "都",   "把",
    "被",     "让",   "给",   "很",   "又",   "吗",     "呢",   "吧",     "啊",   "我们",
    "你们",   "他们", "她们", "什么", "没有", "一个",   "自己", "知道",   "现在", "时候",
    "可以",   "看见", "出来", "起来", "这样", "那么",   "怎么", "为什么", "已经", "因为",
    "所以",   "但是", "如果", "虽然", "还是", "就是",   "不是", "这个",   "那个", "一起",
    "东西",   "事情", "问题", "地方", "孩子", "母亲",   "父亲", "先生",   "太太", "老师",
    "学生",   "朋友", "同志", "中国", "北京", "上海",   "天津", "南京",   "城市", "农村",
    "工作",   "学习", "生活", "世界", "国家", "社会",   "历史", "文化",   "今天", "明天",
    "昨天",   "晚上", "早上", "一天", "房子", "门口",   "街上", "山上",   "河边", "图书馆",
    "火车站", "大学", "医院", "学校", "公司", "电话",   "报纸", "书",     "字",   "水",
    "饭",     "茶",   "酒",   "车",   "路",   "钱",     "心",   "手",     "头",   "眼睛",
    "声音",   "回来", "回去", "走",   "跑",   "坐",     "站",   "想",     "听",   "写",
    "读",     "吃",   "喝",   "买",   "卖",   "做",     "用",   "开",     "关",   "等",
    "找",     "叫",   "告诉", "觉得", "希望", "喜欢",   "认识", "明白",   "高兴", "漂亮",
    "重要",   "容易", "困难", "快",   "慢",   "新",     "旧",   "老",     "小",   "多",
    "少",     "长",   "短",   "高",   "低",   "真",     "非常", "特别",   "一定", "也许",
    "大概",   "马上", "突然", "慢慢", "常常", "春天",   "秋天", "下雨",   "风景", "故事",
    "小说",   "电影", "音乐", "飞机", "汽车", "自行车", "银行", "商店",   "饭馆", "办公室",
    "经理",   "医生",
};

// Draws vocabulary entries with weight 1/(rank + 1), Zipf's law for words.
class ZipfDraw {
 public:
  explicit ZipfDraw(std::span<const std::string_view> words) : words_(words) {
    std::uint64_t total = 0;
    for (std::size_t rank = 0; rank < words.size(); ++rank) {
      total += 1'000'000 / (rank + 1);
      bounds_.push_back(total);
    }
  }
  std::string_view Next(Lcg& lcg) const {
    const std::uint64_t at = lcg.Below(static_cast<std::size_t>(bounds_.back()));
    const auto rank = std::upper_bound(bounds_.begin(), bounds_.end(), at) - bounds_.begin();
    return words_[static_cast<std::size_t>(rank)];
  }

 private:
  std::span<const std::string_view> words_;
  std::vector<std::uint64_t> bounds_;
};

// `word` with its first letter in upper case (ASCII and the Russian
// alphabet, which is all the Russian vocabulary holds).
inline std::string Capitalised(std::string_view word) {
  std::string out(word);
  if (out.empty()) return out;
  const auto lead = static_cast<unsigned char>(out[0]);
  if (lead >= 'a' && lead <= 'z') {
    out[0] = static_cast<char>(lead - 'a' + 'A');
  } else if (out.size() >= 2 && (lead == 0xD0 || lead == 0xD1)) {
    const char32_t c = (char32_t{lead & 0x1Fu} << 6) | (static_cast<unsigned char>(out[1]) & 0x3F);
    char32_t upper = c;
    if (c >= 0x0430 && c <= 0x044F) upper = c - 0x20;  // а-я
    if (c == 0x0451) upper = 0x0401;                   // ё
    std::string head;
    AppendUtf8(head, upper);
    out.replace(0, 2, head);
  }
  return out;
}

// About `size` bytes (ending at a whole line) of Russian prose: sentences of
// 4 to 14 words, the first capitalised, commas now and then, a year in about
// one sentence in twenty, ended by '.', '!' or '?'; paragraphs of two to six
// sentences, some opening with a dialogue dash, one per line.
inline std::string RussianText(std::size_t size) {
  static const ZipfDraw draw(RussianWords);
  Lcg lcg(0x72757373);
  std::string out;
  out.reserve(size + 512);
  while (out.size() < size) {
    if (lcg.Below(5) == 0) out += "— ";
    for (std::size_t sentences = lcg.Between(2, 6); sentences > 0; --sentences) {
      const std::size_t words = lcg.Between(4, 14);
      for (std::size_t i = 0; i < words; ++i) {
        const std::string_view word = draw.Next(lcg);
        out += i == 0 ? Capitalised(word) : std::string(word);
        if (i + 1 == words) break;
        if (lcg.Below(20) == 0) out += " в " + std::to_string(lcg.Between(1700, 1899)) + " году";
        out += lcg.Below(7) == 0 ? ", " : " ";
      }
      const std::size_t end = lcg.Below(10);
      out += end < 7 ? "." : end < 9 ? "!" : "?";
      if (sentences > 1) out += ' ';
    }
    out += '\n';
  }
  return out;
}

// About `size` bytes (ending at a whole line) of Chinese prose: sentences of
// 5 to 20 words without spaces, a full-width comma every few words, a year
// (ASCII digits and 年) in about one sentence in twenty, some quoted speech,
// ended by 。, ！ or ？; paragraphs of two to five sentences, one per line.
inline std::string ChineseText(std::size_t size) {
  static const ZipfDraw draw(ChineseWords);
  Lcg lcg(0x7a686f6e67);
  std::string out;
  out.reserve(size + 512);
  while (out.size() < size) {
    for (std::size_t sentences = lcg.Between(2, 5); sentences > 0; --sentences) {
      const bool quoted = lcg.Below(6) == 0;
      if (quoted) out += "他说：“";
      const std::size_t words = lcg.Between(5, 20);
      for (std::size_t i = 0; i < words; ++i) {
        out += draw.Next(lcg);
        if (lcg.Below(20) == 0) out += std::to_string(lcg.Between(1900, 2020)) + "年";
        if (i + 1 < words && lcg.Below(5) == 0) out += lcg.Below(6) == 0 ? "、" : "，";
      }
      const std::size_t end = lcg.Below(10);
      out += end < 7 ? "。" : end < 9 ? "！" : "？";
      if (quoted) out += "”";
    }
    out += '\n';
  }
  return out;
}

}  // namespace velmora::bench
