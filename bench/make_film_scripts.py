#!/usr/bin/env python3
"""Writes a pair of scripts like a film's: Chinese lines for the top and
English lines for the bottom, half the lines each, overlapping as dialogue
does. Every line is different, 20 to 45 characters long, in one or two
rows. The same lines are written once more as one ASS script with a style
per source, for a renderer that reads ASS only.

Usage: make_film_scripts.py OUT_DIR [TOTAL_LINES]   (default 3000)"""
import os
import random
import sys

# Common characters, so that the fonts' glyph caches see what a film shows.
ZH = ("的一是不了人我在有他这为之大来以个中上们到说时国和地要就出会可也你对生能而子那得于着下自之"
      "年过发后作里用道行所然家种事成方多经么去法学如都同现当没动面起看定天分还进好小部其些主样理心"
      "她本前开但因只从想实日军者意无力它与长把机十民第公此已工使情明性知全三又关点正业外将两高间由"
      "问很最重并物手应战向头文体政美相见被利什二等产或新己制身果加西斯月话合回特代内信表化老给世位"
      "次度门任常先海通教儿原东声提立及比员解水名真论处走义各入几口认条平系气题活尔更别打女变四神总"
      "何电数安少报才结反受目太量再感建务做接必场件计管期市直德资命山金指克许统区保至队形社便空决治"
      "展马科司五基眼书非则听白却界达光放强即像难且权思王象完设式色路记南品住告类求据程北边死张该交"
      "规万取拉格望觉术领共确传师观清今切院让识候带导争运笑飞风步改收根干造言联持组每济车亲极林服快"
      "办议往元英士证近失转夫令准布始怎呢存未远叫台单影具罗字爱击流备兵连调深商算质团集百需价花党华"
      "城石级整府离况亚请技际约示复病息究线似官火断精满支视消越器容照须九增研写称企八功吗包片史委乎"
      "查轻易早曾除农找装广显吧阿李标谈吃图念六引历首医局突专费号尽另周较注语仅考落青随选列武红响虽"
      "推势参希古众构房半节土投某案黑维革划敌致陈律足态护七兴派孩验责营星够章音跟志底站严巴例防族供")
EN = ("the we you they is not are go come night water boat light wind sea shore city gate road "
      "hill long way home wait stay leave now never always bring lantern tide north south river "
      "bridge winter summer cold warm tell me what where when why who how could would should must "
      "little great old young first last sword blood dragon forest village mountain stone fire "
      "shadow dream remember forget answer question find lose keep hold open close follow quiet "
      "loud slow fast early late morning evening sister brother father mother friend stranger "
      "journey world voice heart hand eyes fear hope truth story").split()


def stamp(ms):
    return "%02d:%02d:%02d,%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)


def ass_stamp(ms):
    cs = ms // 10
    return "%d:%02d:%02d.%02d" % (cs // 360000, cs // 6000 % 60, cs // 100 % 60, cs % 100)


def write_srt(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        for number, (start, end, text) in enumerate(lines, 1):
            out.write("%d\n%s --> %s\n%s\n\n" % (number, stamp(start), stamp(end), text))


def write_ass(path, top, bottom):
    # The pages' default style: Arial 42 pixels, white, a 4-pixel black
    # outline and a 3-pixel shadow, 100 pixels from the border.
    style = "{name},Arial,42,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,4,3,{align},0,0,100,1"
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("[Script Info]\nScriptType: v4.00+\nPlayResX: 1920\nPlayResY: 1080\n"
                  "WrapStyle: 0\nScaledBorderAndShadow: yes\n\n[V4+ Styles]\n"
                  "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                  "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
                  "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n")
        out.write("Style: " + style.format(name="Top", align=8) + "\n")
        out.write("Style: " + style.format(name="Bottom", align=2) + "\n\n[Events]\n"
                  "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n")
        for name, lines in (("Top", top), ("Bottom", bottom)):
            for start, end, text in lines:
                out.write("Dialogue: 0,%s,%s,%s,,0,0,0,,%s\n"
                          % (ass_stamp(start), ass_stamp(end), name, text.replace("\n", "\\N")))


def rows_of(rng, length, make_row):
    rows = 1 if rng.random() < 0.6 else 2
    if rows == 1:
        return make_row(length)
    first = length // 2 + rng.randint(-3, 3)
    return make_row(first) + "\n" + make_row(length - first)


def chinese(rng, length):
    return "".join(rng.choice(ZH) for _ in range(max(1, length - 1))) + "。"


def english(rng, length):
    words = []
    while len(" ".join(words)) < length - 1:
        words.append(rng.choice(EN))
    text = " ".join(words)[: length - 1].rstrip()
    return text.capitalize() + "."


def unique(rng, seen, make):
    while True:
        text = rows_of(rng, rng.randint(20, 45), lambda n: make(rng, n))
        if text not in seen:
            seen.add(text)
            return text


def main():
    target = sys.argv[1]
    total = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    os.makedirs(target, exist_ok=True)
    rng = random.Random(2026)
    seen = set()
    top, bottom = [], []
    at = 5000
    while len(top) < total // 2:
        length = rng.randint(1500, 4200)
        top.append((at, at + length, unique(rng, seen, chinese)))
        # The English line starts a little before or after the Chinese one,
        # but never before the previous English line has ended.
        start = max(at + rng.randint(-300, 300), bottom[-1][1] + 40 if bottom else 0)
        bottom.append((start, start + length + rng.randint(-200, 200), unique(rng, seen, english)))
        at += length + rng.randint(300, 1800)
    write_srt(os.path.join(target, "film-zh.srt"), top)
    write_srt(os.path.join(target, "film-en.srt"), bottom)
    write_ass(os.path.join(target, "film.ass"), top, bottom)


if __name__ == "__main__":
    main()
