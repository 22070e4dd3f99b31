# help.mcr: överblick över orden i listfönstrens kommandorader. "hjälp <ord>" kör den med
# a=<ordet>, listfönstrets eget "hjälp" med #all. Texten skrivs i utdatafönstret (det finns
# när Q9 startats med -debug); sist öppnas hjälpsidan om kommandona.
skriv Kommandon i listfönstren: ett kommando per rad, orden skrivs som de står.
skriv
skriv Makron, villkor och logg
skriv ladda <fil>   läser in en makrofil (.mcr läggs till när namnet saknar punkt)
skriv laddad <fil>   status 0 när makrofilen är inläst, annars 1
skriv kasta <fil>   glömmer en inläst makrofil som inget makro kör
skriv lista   visar de inlästa makrofilerna
skriv kör <fil> [<x>=<värde> ...]   kör en inläst makrofil; i dess rader ersätts &x med värdet
skriv utför <fil> [<x>=<värde> ...]   läser in makrofilen och kör den
skriv repetera   börjar om makrot som körs från dess första rad
skriv avbryt   avslutar makrot som körs
skriv stopp   avslutar alla makron, tömmer kön, stänger loggen och stänger fönstret
skriv omok <kommando>   kör kommandot när förra kommandot lyckades (status 0)
skriv omlika <n> <kommando>   kör kommandot när förra kommandots status är n
skriv omstörre <n> <kommando>   kör kommandot när förra kommandots status är större än n
skriv om {<villkor>} <kommando>   kör villkoret och sedan kommandot när villkoret lyckades
skriv ominte {<villkor>} <kommando>   kör villkoret och sedan kommandot när villkoret misslyckades
skriv skriv <text>   skriver texten i utdatafönstret
skriv spåra <n>   med n skilt från 0 skrivs varje kommandorad ut innan den körs
skriv logg öppna <fil>   öppnar en loggfil (läggs till i slutet) där varje kommandorad skrivs
skriv logg stäng   stänger loggfilen; logg på och logg av slår loggningen på och av
skriv exec <program> [<argument> ...]   startar ett program: en hel sökväg, eller ett namn i Q9:s, systemets eller Windows mapp
skriv editera [<fil>]   öppnar filen i Anteckningar (.mcr läggs till när namnet saknar punkt)
skriv hjälp [<ord> ...]   hjälp om orden; hjälp ensamt listar alla ord
skriv hoppa   finns ännu inte
skriv återta   finns ännu inte
skriv vänteläge   finns ännu inte
skriv execw <program>   finns ännu inte
skriv
skriv Listfönstrets kommandon
skriv sök <uttryck>   behåller raderna där uttrycket är sant
skriv stryk [<uttryck>]   tar bort raderna där uttrycket är sant; utan uttryck raderna som förra sökningen gav
skriv kolumnlista [<kolumn> ...] [*]   visar kolumnerna i den ordningen; * lägger till de övriga
skriv läggtill <kolumn> ...   lägger till kolumner
skriv tabort <kolumn> ...   tar bort kolumner
skriv egenskap <kolumn>[=<typ>] ...   visar eller sätter kolumnens typ: a text, n tal
skriv sorteringslista [<kolumn>=stigande ...] [<kolumn>=fallande ...]   sorterar raderna
skriv visatomma   visar även tomma kolumner
skriv döljtomma   döljer tomma kolumner
skriv backa [<n>]   går n sidor bakåt i resultaten (1 utan n)
skriv nästa [<n>]   går n sidor framåt i resultaten (1 utan n)
skriv framhäv [<rad> ...]   framhäver radernas objekt i diagrammet
skriv dölj   slutar rita om listan (till visa)
skriv visa   ritar om listan igen
skriv procbgred   jobblistan: färgar processernas bakgrund
skriv flowtrace   jobblistan: spårar flödena
skriv
skriv Sökuttryck: $<kolumn> <operator> <värde>, där värdet är ett ord, '<text med blanka>' eller $<kolumn>
skriv Operatorer: =  !=  <  <=  >=  >  ^= (börjar med)  $= (slutar med)  ~= (innehåller)  %= (början%slut)  * (kolumnen finns)
skriv Villkor kombineras med & (och), | (eller) och ! (inte); & och | läses från vänster, parenteser grupperar
skriv Exempel: sök $BETECKNING = 'Slipning och polering'
hjälp -
