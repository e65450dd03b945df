#pragma once
// The translated texts, one row per key, in the order of `translationCodes`:
// en, es, fr, it, ru, ja, ko, zh-Hant, zh-Hans, de, sv, nb, fi, da, pt (Brazil), pt-PT, ar, nl.
// UTF-8. The last row holds the beginning of the full-credits line; the maker's about-page address is
// appended to each of its texts when the table is built.
#include <array>
#include <string_view>

#include "shell/i18n/translation_keys.hpp"

namespace shell {

struct TranslationRow {
    std::string_view key;
    std::array<std::string_view, translationCodes.size()> texts;
};

inline constexpr std::array<TranslationRow, 23> translationRows = {{
    {keyRatingTitle,
     {
         "Enjoying Sablewing?",                  // en
         "¿Te gusta Sablewing?",                 // es
         "Vous aimez Sablewing ?",               // fr
         "Ti piace Sablewing?",                  // it
         "Нравится Sablewing?",                  // ru
         "Sablewingを楽しんでいますか？",        // ja
         "Sablewing 재미있게 즐기고 계신가요?",  // ko
         "喜歡 Sablewing 嗎？",                  // zh-Hant
         "喜欢 Sablewing 吗？",                  // zh-Hans
         "Gefällt dir Sablewing?",               // de
         "Gillar du Sablewing?",                 // sv
         "Liker du Sablewing?",                  // nb
         "Pidätkö Sablewingistä?",               // fi
         "Kan du lide Sablewing?",               // da
         "Está gostando do Sablewing?",          // pt
         "Está a gostar do Sablewing?",          // pt-PT
         "هل تستمتع بلعبة Sablewing؟",           // ar
         "Vind je Sablewing leuk?",              // nl
     }},
    {keyRatingMessage,
     {
         "Please support us and encourage continued updates by rating it on the app store",  // en
         "Apóyanos con una valoración en la tienda de aplicaciones y nos animarás a seguir actualizándola",  // es
         "Soutenez-nous en notant l’application sur la boutique : cela nous encourage à continuer de la "
         "mettre à jour",  // fr
         "Sostienici con una valutazione nello store: ci incoraggia a continuare con gli aggiornamenti",  // it
         "Поддержите нас: оцените приложение в магазине, и мы продолжим его обновлять",           // ru
         "アプリストアで評価して応援してください。今後のアップデートの励みになります",            // ja
         "앱 스토어에서 평가를 남겨 응원해 주세요. 앞으로의 업데이트에 큰 힘이 됩니다",           // ko
         "請到應用程式商店為我們評分，支持我們持續更新",                                          // zh-Hant
         "请到应用商店为我们评分，支持我们持续更新",                                              // zh-Hans
         "Unterstütze uns mit einer Bewertung im Store und motiviere uns zu weiteren Updates",    // de
         "Stöd oss genom att betygsätta appen i appbutiken, så fortsätter vi att uppdatera den",  // sv
         "Støtt oss ved å vurdere appen i appbutikken, så fortsetter vi å oppdatere den",         // nb
         "Tue meitä arvioimalla sovellus sovelluskaupassa – se kannustaa meitä jatkamaan päivityksiä",  // fi
         "Støt os ved at bedømme appen i appbutikken, så bliver vi ved med at opdatere den",            // da
         "Ajude-nos avaliando o app na loja de aplicativos e incentive novas atualizações",             // pt
         "Apoie-nos com uma avaliação na loja de aplicações e incentive novas atualizações",  // pt-PT
         "ادعمنا وشجّعنا على مواصلة التحديثات بتقييم التطبيق في متجر التطبيقات",               // ar
         "Steun ons en moedig nieuwe updates aan door de app te beoordelen in de appstore",   // nl
     }},
    {keyRateThisApp,
     {
         "Rate This App",        // en
         "Valorar la app",       // es
         "Noter l’appli",        // fr
         "Valuta l’app",         // it
         "Оценить приложение",   // ru
         "評価する",             // ja
         "앱 평가하기",          // ko
         "為此應用程式評分",     // zh-Hant
         "为此应用评分",         // zh-Hans
         "App bewerten",         // de
         "Betygsätt appen",      // sv
         "Vurder appen",         // nb
         "Arvioi sovellus",      // fi
         "Bedøm appen",          // da
         "Avaliar o app",        // pt
         "Avaliar a aplicação",  // pt-PT
         "قيّم التطبيق",          // ar
         "Beoordeel de app",     // nl
     }},
    {keyRemindMeLater,
     {
         "Remind Me Later",           // en
         "Recordármelo más tarde",    // es
         "Me le rappeler plus tard",  // fr
         "Ricordamelo più tardi",     // it
         "Напомнить позже",           // ru
         "あとで通知",                // ja
         "나중에 알림",               // ko
         "稍後提醒我",                // zh-Hant
         "稍后提醒我",                // zh-Hans
         "Später erinnern",           // de
         "Påminn mig senare",         // sv
         "Minn meg på det senere",    // nb
         "Muistuta myöhemmin",        // fi
         "Påmind mig senere",         // da
         "Lembrar mais tarde",        // pt
         "Lembrar mais tarde",        // pt-PT
         "ذكّرني لاحقًا",               // ar
         "Herinner me later",         // nl
     }},
    {keyNoThanks,
     {
         "No, Thanks",          // en
         "No, gracias",         // es
         "Non merci",           // fr
         "No, grazie",          // it
         "Нет, спасибо",        // ru
         "いいえ、結構です",    // ja
         "아니요, 괜찮습니다",  // ko
         "不用了，謝謝",        // zh-Hant
         "不用了，谢谢",        // zh-Hans
         "Nein, danke",         // de
         "Nej tack",            // sv
         "Nei takk",            // nb
         "Ei kiitos",           // fi
         "Nej tak",             // da
         "Não, obrigado",       // pt
         "Não, obrigado",       // pt-PT
         "لا، شكرًا",            // ar
         "Nee, bedankt",        // nl
     }},
    {keyParents,
     {
         "Parents",      // en
         "Padres",       // es
         "Parents",      // fr
         "Genitori",     // it
         "Родителям",    // ru
         "保護者",       // ja
         "부모님",       // ko
         "家長",         // zh-Hant
         "家长",         // zh-Hans
         "Eltern",       // de
         "Föräldrar",    // sv
         "Foreldre",     // nb
         "Vanhemmille",  // fi
         "Forældre",     // da
         "Pais",         // pt
         "Pais",         // pt-PT
         "للوالدين",     // ar
         "Ouders",       // nl
     }},
    {keyHoldForThreeSeconds,
     {
         "Hold for 3 seconds",           // en
         "Mantén 3 segundos",            // es
         "Maintenez 3 secondes",         // fr
         "Premi per 3 secondi",          // it
         "Удерживайте 3 секунды",        // ru
         "3秒間長押ししてください",      // ja
         "3초간 길게 누르세요",          // ko
         "長按 3 秒",                    // zh-Hant
         "长按 3 秒",                    // zh-Hans
         "3 Sekunden halten",            // de
         "Håll in i 3 sekunder",         // sv
         "Hold inne i 3 sekunder",       // nb
         "Paina 3 sekuntia",             // fi
         "Hold nede i 3 sekunder",       // da
         "Segure por 3 segundos",        // pt
         "Mantenha premido 3 segundos",  // pt-PT
         "اضغط مطولًا لمدة 3 ثوان",       // ar
         "Houd 3 seconden vast",         // nl
     }},
    {keyHoldToRemoveNotices,
     {
         "Hold to remove notices",                        // en
         "Mantén pulsado para quitar los avisos",         // es
         "Maintenez pour retirer les annonces",           // fr
         "Tieni premuto per rimuovere gli avvisi",        // it
         "Удерживайте, чтобы убрать объявления",          // ru
         "長押しでお知らせを非表示",                      // ja
         "길게 눌러 알림 없애기",                         // ko
         "長按以移除通知",                                // zh-Hant
         "长按以移除通知",                                // zh-Hans
         "Gedrückt halten, um Hinweise zu entfernen",     // de
         "Håll in för att ta bort meddelanden",           // sv
         "Hold inne for å fjerne meldinger",              // nb
         "Poista ilmoitukset pitämällä painettuna",       // fi
         "Hold nede for at fjerne meddelelser",           // da
         "Segure para remover os avisos",                 // pt
         "Mantenha premido para remover os avisos",       // pt-PT
         "اضغط مطولًا لإزالة الإشعارات",                   // ar
         "Ingedrukt houden om meldingen te verwijderen",  // nl
     }},
    {keyPuzzle,
     {
         "Puzzle",      // en
         "Puzle",       // es
         "Puzzle",      // fr
         "Puzzle",      // it
         "Пазл",        // ru
         "パズル",      // ja
         "퍼즐",        // ko
         "拼圖",        // zh-Hant
         "拼图",        // zh-Hans
         "Puzzle",      // de
         "Pussel",      // sv
         "Puslespill",  // nb
         "Palapeli",    // fi
         "Puslespil",   // da
         "Jogo",        // pt
         "Puzzle",      // pt-PT
         "الأحجية",     // ar
         "Puzzel",      // nl
     }},
    {keySettings,
     {
         "Settings",       // en
         "Ajustes",        // es
         "Réglages",       // fr
         "Impostazioni",   // it
         "Настройки",      // ru
         "設定",           // ja
         "설정",           // ko
         "設定",           // zh-Hant
         "设置",           // zh-Hans
         "Einstellungen",  // de
         "Inställningar",  // sv
         "Innstillinger",  // nb
         "Asetukset",      // fi
         "Indstillinger",  // da
         "Ajustes",        // pt
         "Definições",     // pt-PT
         "الإعدادات",      // ar
         "Instellingen",   // nl
     }},
    {keySave,
     {
         "Save",         // en
         "Guardar",      // es
         "Enregistrer",  // fr
         "Salva",        // it
         "Сохранить",    // ru
         "保存",         // ja
         "저장",         // ko
         "儲存",         // zh-Hant
         "保存",         // zh-Hans
         "Speichern",    // de
         "Spara",        // sv
         "Lagre",        // nb
         "Tallenna",     // fi
         "Gem",          // da
         "Salvar",       // pt
         "Guardar",      // pt-PT
         "حفظ",          // ar
         "Opslaan",      // nl
     }},
    {keyPieces,
     {
         "Pieces",   // en
         "piezas",   // es
         "pièces",   // fr
         "pezzi",    // it
         "деталей",  // ru
         "ピース",   // ja
         "조각",     // ko
         "片",       // zh-Hant
         "片",       // zh-Hans
         "Teile",    // de
         "bitar",    // sv
         "brikker",  // nb
         "palaa",    // fi
         "brikker",  // da
         "peças",    // pt
         "peças",    // pt-PT
         "قطعة",     // ar
         "stukjes",  // nl
     }},
    {keyOn,
     {
         "On",      // en
         "Sí",      // es
         "Oui",     // fr
         "Sì",      // it
         "Вкл.",    // ru
         "オン",    // ja
         "켬",      // ko
         "開",      // zh-Hant
         "开",      // zh-Hans
         "An",      // de
         "På",      // sv
         "På",      // nb
         "Päällä",  // fi
         "Til",     // da
         "Ligado",  // pt
         "Ligado",  // pt-PT
         "نعم",     // ar
         "Aan",     // nl
     }},
    {keyOff,
     {
         "Off",        // en
         "No",         // es
         "Non",        // fr
         "No",         // it
         "Выкл.",      // ru
         "オフ",       // ja
         "끔",         // ko
         "關",         // zh-Hant
         "关",         // zh-Hans
         "Aus",        // de
         "Av",         // sv
         "Av",         // nb
         "Pois",       // fi
         "Fra",        // da
         "Desligado",  // pt
         "Desligado",  // pt-PT
         "لا",         // ar
         "Uit",        // nl
     }},
    {keyBackground,
     {
         "Background:",   // en
         "Fondo:",        // es
         "Fond :",        // fr
         "Sfondo:",       // it
         "Фон:",          // ru
         "背景：",        // ja
         "배경:",         // ko
         "背景：",        // zh-Hant
         "背景：",        // zh-Hans
         "Hintergrund:",  // de
         "Bakgrund:",     // sv
         "Bakgrunn:",     // nb
         "Tausta:",       // fi
         "Baggrund:",     // da
         "Fundo:",        // pt
         "Fundo:",        // pt-PT
         "الخلفية:",      // ar
         "Achtergrond:",  // nl
     }},
    {keyOutline,
     {
         "Outline:",     // en
         "Contorno:",    // es
         "Contour :",    // fr
         "Contorno:",    // it
         "Контур:",      // ru
         "輪郭：",       // ja
         "윤곽선:",      // ko
         "輪廓：",       // zh-Hant
         "轮廓：",       // zh-Hans
         "Umriss:",      // de
         "Kontur:",      // sv
         "Omriss:",      // nb
         "Ääriviivat:",  // fi
         "Omrids:",      // da
         "Contorno:",    // pt
         "Contorno:",    // pt-PT
         "الحدود:",      // ar
         "Omtrek:",      // nl
     }},
    {keyMoreApps,
     {
         "More apps from Hollentor",       // en
         "Más apps de Hollentor",          // es
         "D’autres applis de Hollentor",   // fr
         "Altre app di Hollentor",         // it
         "Другие приложения Hollentor",    // ru
         "Hollentorのほかのアプリ",        // ja
         "Hollentor의 다른 앱",            // ko
         "Hollentor 的更多應用程式",       // zh-Hant
         "Hollentor 的更多应用",           // zh-Hans
         "Weitere Apps von Hollentor",     // de
         "Fler appar från Hollentor",      // sv
         "Flere apper fra Hollentor",      // nb
         "Lisää Hollentorin sovelluksia",  // fi
         "Flere apps fra Hollentor",       // da
         "Mais apps da Hollentor",         // pt
         "Mais aplicações da Hollentor",   // pt-PT
         "المزيد من تطبيقات Hollentor",    // ar
         "Meer apps van Hollentor",        // nl
     }},
    {keyMoreArt,
     {
         "More art from Marrowick",              // en
         "Más ilustraciones de Marrowick",       // es
         "D’autres illustrations de Marrowick",  // fr
         "Altre illustrazioni di Marrowick",     // it
         "Другие работы Marrowick",              // ru
         "Marrowickのほかの作品",                // ja
         "Marrowick의 다른 작품",                // ko
         "Marrowick 的更多作品",                 // zh-Hant
         "Marrowick 的更多作品",                 // zh-Hans
         "Weitere Bilder von Marrowick",         // de
         "Mer konst av Marrowick",               // sv
         "Mer kunst av Marrowick",               // nb
         "Lisää Marrowickin taidetta",           // fi
         "Mere kunst af Marrowick",              // da
         "Mais arte de Marrowick",               // pt
         "Mais arte de Marrowick",               // pt-PT
         "المزيد من رسومات Marrowick",           // ar
         "Meer kunst van Marrowick",             // nl
     }},
    {keyProducedBy,
     {
         "Produced by Hollentor",        // en
         "Producido por Hollentor",      // es
         "Produit par Hollentor",        // fr
         "Prodotto da Hollentor",        // it
         "Производство: Hollentor",      // ru
         "制作：Hollentor",              // ja
         "제작: Hollentor",              // ko
         "出品：Hollentor",              // zh-Hant
         "制作：Hollentor",              // zh-Hans
         "Produziert von Hollentor",     // de
         "Producerad av Hollentor",      // sv
         "Produsert av Hollentor",       // nb
         "Tuottanut Hollentor",          // fi
         "Produceret af Hollentor",      // da
         "Produzido por Hollentor",      // pt
         "Produzido por Hollentor",      // pt-PT
         "إنتاج: Hollentor",             // ar
         "Geproduceerd door Hollentor",  // nl
     }},
    {keyIllustratedBy,
     {
         "Illustrated by Marrowick",      // en
         "Ilustrado por Marrowick",       // es
         "Illustré par Marrowick",        // fr
         "Illustrato da Marrowick",       // it
         "Иллюстрации: Marrowick",        // ru
         "イラスト：Marrowick",           // ja
         "일러스트: Marrowick",           // ko
         "插畫：Marrowick",               // zh-Hant
         "插画：Marrowick",               // zh-Hans
         "Illustriert von Marrowick",     // de
         "Illustrerad av Marrowick",      // sv
         "Illustrert av Marrowick",       // nb
         "Kuvittanut Marrowick",          // fi
         "Illustreret af Marrowick",      // da
         "Ilustrado por Marrowick",       // pt
         "Ilustrado por Marrowick",       // pt-PT
         "الرسوم: Marrowick",             // ar
         "Geïllustreerd door Marrowick",  // nl
     }},
    {keyPleaseRate,
     {
         "Please Rate this App",            // en
         "Por favor, valora esta app",      // es
         "Merci de noter cette appli",      // fr
         "Valuta questa app",               // it
         "Пожалуйста, оцените приложение",  // ru
         "アプリの評価をお願いします",      // ja
         "앱을 평가해 주세요",              // ko
         "請為此應用程式評分",              // zh-Hant
         "请为此应用评分",                  // zh-Hans
         "Bitte bewerte diese App",         // de
         "Betygsätt gärna appen",           // sv
         "Gi gjerne appen en vurdering",    // nb
         "Arvioithan sovelluksen",          // fi
         "Bedøm gerne appen",               // da
         "Avalie este app",                 // pt
         "Avalie esta aplicação",           // pt-PT
         "يرجى تقييم التطبيق",              // ar
         "Beoordeel deze app",              // nl
     }},
    {keyVisitWebsite,
     {
         "Visit our website for support or suggestions",                    // en
         "Visita nuestra web: ayuda y sugerencias",                         // es
         "Visitez notre site : aide et suggestions",                        // fr
         "Visita il nostro sito per assistenza o suggerimenti",             // it
         "Посетите наш сайт, чтобы получить помощь или поделиться идеями",  // ru
         "サポートやご意見はウェブサイトへどうぞ",                          // ja
         "도움이나 제안이 필요하시면 웹사이트를 방문해 주세요",             // ko
         "如需協助或提供建議，請造訪我們的網站",                            // zh-Hant
         "如需帮助或提出建议，请访问我们的网站",                            // zh-Hans
         "Für Hilfe oder Vorschläge besuche unsere Website",                // de
         "Besök vår webbplats för hjälp eller förslag",                     // sv
         "Besøk nettstedet vårt for hjelp eller forslag",                   // nb
         "Saat apua ja voit lähettää ehdotuksia verkkosivuillamme",         // fi
         "Besøg vores websted for hjælp eller forslag",                     // da
         "Visite nosso site para suporte ou sugestões",                     // pt
         "Visite o nosso site para apoio ou sugestões",                     // pt-PT
         "تفضّل بزيارة موقعنا للدعم أو الاقتراحات",                          // ar
         "Bezoek onze website voor hulp of suggesties",                     // nl
     }},
    {fullCreditsKeyPrefix,
     {
         "Full credits at: ",              // en
         "Créditos completos en: ",        // es
         "Tous les crédits sur : ",        // fr
         "Crediti completi su: ",          // it
         "Полный список авторов: ",        // ru
         "クレジット一覧：",               // ja
         "전체 크레딧: ",                  // ko
         "製作名單：",                     // zh-Hant
         "制作名单：",                     // zh-Hans
         "Alle Mitwirkenden unter: ",      // de
         "Alla medverkande på: ",          // sv
         "Alle medvirkende på: ",          // nb
         "Kaikki tekijät: ",               // fi
         "Alle medvirkende på: ",          // da
         "Créditos completos em: ",        // pt
         "Créditos completos em: ",        // pt-PT
         "قائمة المساهمين الكاملة على: ",  // ar
         "Alle credits op: ",              // nl
     }},
}};

}  // namespace shell
