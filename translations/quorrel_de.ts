<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AccountDialog</name>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>Optional</translation>
    </message>
    <message>
        <source>&amp;Reconnect when the connection is lost</source>
        <translation>Bei Verbindungsverlust neu &amp;verbinden</translation>
    </message>
    <message>
        <source>Re&amp;join the channel I was in after reconnecting</source>
        <translation>Nach dem Neuverbinden den bisherigen Kanal wieder &amp;betreten</translation>
    </message>
    <message>
        <source>No keychain is available: the password is kept for this run only.</source>
        <translation>Kein Schlüsselbund verfügbar: Das Passwort wird nur für diesen Lauf behalten.</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>From the command line, for this run only: %1. A value you change here is saved.</source>
        <translation>Von der Befehlszeile, nur für diesen Lauf: %1. Ein Wert, den Sie hier ändern, wird gespeichert.</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Passwort:</translation>
    </message>
    <message>
        <source>&amp;Host:</source>
        <translation>&amp;Host:</translation>
    </message>
    <message>
        <source>P&amp;ort:</source>
        <translation>P&amp;ort:</translation>
    </message>
    <message>
        <source>C&amp;hannel to join:</source>
        <translation>Zu betretender &amp;Kanal:</translation>
    </message>
    <message>
        <source>The name must not contain a line break (CR or LF).</source>
        <translation>Der Name darf keinen Zeilenumbruch (CR oder LF) enthalten.</translation>
    </message>
    <message>
        <source>The password must not contain a line break (CR or LF).</source>
        <translation>Das Passwort darf keinen Zeilenumbruch (CR oder LF) enthalten.</translation>
    </message>
    <message>
        <source>The channel to join must not begin with &quot;/&quot; nor contain a control character or a line break.</source>
        <translation>Der zu betretende Kanal darf weder mit „/“ beginnen noch ein Steuerzeichen oder einen Zeilenumbruch enthalten.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>A small, fast chat client for a text chat gateway.
Without options it opens its window with the saved settings and waits for File &gt; Connect.
--host, --port and --account hold for this run only: they are never saved.
The toolkit&apos;s own options, such as -platform and -style, are taken as well.</source>
        <translation>Ein kleiner, schneller Chat-Client für ein Text-Chat-Gateway.
Ohne Optionen öffnet er sein Fenster mit den gespeicherten Einstellungen und wartet auf Datei &gt; Verbinden.
--host, --port und --account gelten nur für diesen Lauf: Sie werden nie gespeichert.
Die eigenen Optionen des Toolkits, etwa -platform und -style, werden ebenfalls angenommen.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Zeigt Hilfe zu den Kommandozeilenoptionen an.</translation>
    </message>
    <message>
        <source>Connect to &lt;HOST&gt; instead of the saved host.</source>
        <translation>Mit &lt;HOST&gt; statt dem gespeicherten Host verbinden.</translation>
    </message>
    <message>
        <source>Connect to port &lt;N&gt; (1 to 65535) instead of the saved port.</source>
        <translation>Mit Port &lt;N&gt; (1 bis 65535) statt dem gespeicherten Port verbinden.</translation>
    </message>
    <message>
        <source>Log in as &lt;NAME&gt; instead of the saved name; the password stays the saved one.</source>
        <translation>Als &lt;NAME&gt; statt mit dem gespeicherten Namen anmelden; das Passwort bleibt das gespeicherte.</translation>
    </message>
    <message>
        <source>Connect at start, as File &gt; Connect does.</source>
        <translation>Beim Start verbinden, wie Datei &gt; Verbinden.</translation>
    </message>
    <message>
        <source>Use the profile &lt;NAME&gt;: its own settings, password, log folder and window, so that two Quorrels run side by side. Without it, or with the name &quot;default&quot;, the default profile.</source>
        <translation>Das Profil &lt;NAME&gt; verwenden: eigene Einstellungen, eigenes Passwort, eigener Protokollordner und eigenes Fenster, sodass zwei Quorrels nebeneinander laufen. Ohne diese Option oder mit dem Namen &quot;default&quot; das Standardprofil.</translation>
    </message>
    <message>
        <source>Print the history&apos;s entries that &lt;QUERY&gt; finds (words, prefix*, &quot;phrases&quot;, -left out), oldest first, and exit: 0 with hits, 1 with none, 2 for a query or an option that cannot be read. Needs no display.</source>
        <translation>Die Einträge des Verlaufs ausgeben, die &lt;QUERY&gt; findet (Wörter, Anfang*, &quot;Phrasen&quot;, -ausgelassen), die ältesten zuerst, und beenden: 0 mit Treffern, 1 ohne, 2 bei einer Suche oder Option, die nicht gelesen werden kann. Braucht keine Anzeige.</translation>
    </message>
    <message>
        <source>With --search: only what &lt;NAME&gt; said.</source>
        <translation>Mit --search: nur, was &lt;NAME&gt; gesagt hat.</translation>
    </message>
    <message>
        <source>With --search: only the channel or whisper partner &lt;NAME&gt;.</source>
        <translation>Mit --search: nur der Kanal oder Flüsterpartner &lt;NAME&gt;.</translation>
    </message>
    <message>
        <source>With --search: only from &lt;DATE&gt; on (YYYY-MM-DD, or YYYY-MM-DDTHH:MM, local time).</source>
        <translation>Mit --search: nur ab &lt;DATE&gt; (JJJJ-MM-TT oder JJJJ-MM-TTTHH:MM, Ortszeit).</translation>
    </message>
    <message>
        <source>With --search: only until &lt;DATE&gt; (YYYY-MM-DD to its end, or YYYY-MM-DDTHH:MM, local time).</source>
        <translation>Mit --search: nur bis &lt;DATE&gt; (JJJJ-MM-TT bis zu seinem Ende oder JJJJ-MM-TTTHH:MM, Ortszeit).</translation>
    </message>
    <message>
        <source>Attach to the core at &lt;URL&gt;, ssh://[USER@]HOST[:PORT][/PROFILE], on another machine through ssh, instead of the profile&apos;s own.</source>
        <translation>Mit dem Core unter &lt;URL&gt;, ssh://[USER@]HOST[:PORT][/PROFILE], auf einem anderen Rechner über ssh verbinden statt mit dem des Profils.</translation>
    </message>
    <message>
        <source>Run the session in this window&apos;s own process, even where a core runs for the profile (which then keeps it).</source>
        <translation>Die Sitzung im eigenen Prozess dieses Fensters führen, auch wo ein Core für das Profil läuft (der sie dann behält).</translation>
    </message>
    <message>
        <source>Read the log files in [DIR] (the profile&apos;s log folder without it) into the history, and exit. Lines read before are not read again. Needs no display.</source>
        <translation>Die Protokolldateien in [DIR] (ohne es der Protokollordner des Profils) in den Verlauf lesen und beenden. Schon gelesene Zeilen werden nicht noch einmal gelesen. Braucht keine Anzeige.</translation>
    </message>
    <message>
        <source>Usage: %1 [options]</source>
        <translation>Aufruf: %1 [Optionen]</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>--host wants a host name or address</source>
        <translation>--host braucht einen Hostnamen oder eine Adresse</translation>
    </message>
    <message>
        <source>--port wants a number from 1 to 65535</source>
        <translation>--port braucht eine Zahl von 1 bis 65535</translation>
    </message>
    <message>
        <source>--account wants a name</source>
        <translation>--account braucht einen Namen</translation>
    </message>
    <message>
        <source>--account wants a name without a line break (CR or LF)</source>
        <translation>--account braucht einen Namen ohne Zeilenumbruch (CR oder LF)</translation>
    </message>
    <message>
        <source>--profile wants a name</source>
        <translation>--profile braucht einen Namen</translation>
    </message>
    <message>
        <source>--core and --no-core ask for two things: give one</source>
        <translation>--core und --no-core verlangen zweierlei: Geben Sie eins an</translation>
    </message>
    <message>
        <source>--%1 goes with --search</source>
        <translation>--%1 gehört zu --search</translation>
    </message>
    <message>
        <source>--search and --import-logs are two runs: give one</source>
        <translation>--search und --import-logs sind zwei Läufe: Geben Sie einen an</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Unbekannte Option &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>--%1 wants a value</source>
        <translation>--%1 braucht einen Wert</translation>
    </message>
</context>
<context>
    <name>ConnectionStatus</name>
    <message>
        <source>Connection refused by %1</source>
        <translation>Verbindung abgelehnt von %1</translation>
    </message>
    <message>
        <source>Host not found: %1</source>
        <translation>Host nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Lost, reconnecting in %1 s (attempt %2)</source>
        <translation>Verloren, neue Verbindung in %1 s (Versuch %2)</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Verbinde mit %1</translation>
    </message>
    <message>
        <source>Connected, waiting for the keychain</source>
        <translation>Verbunden, warte auf den Schlüsselbund</translation>
    </message>
    <message>
        <source>Connected, waiting for the name</source>
        <translation>Verbunden, warte auf den Namen</translation>
    </message>
    <message>
        <source>Connected as %1</source>
        <translation>Verbunden als %1</translation>
    </message>
    <message>
        <source>Connected as %1 in %2</source>
        <translation>Verbunden als %1 in %2</translation>
    </message>
    <message>
        <source>%1, reconnecting in %2 s (attempt %3)</source>
        <translation>%1, neue Verbindung in %2 s (Versuch %3)</translation>
    </message>
</context>
<context>
    <name>ConversationTabs</name>
    <message>
        <source>Conversations</source>
        <translation>Gespräche</translation>
    </message>
    <message>
        <source>The channel, then each whisper partner; Ctrl+Page Down and Ctrl+Page Up go to the next and the one before, Alt with a number to one by its place, Ctrl+W closes a partner&apos;s</source>
        <translation>Der Kanal, dann jeder Flüsterpartner; Strg+Bild ab und Strg+Bild auf gehen zum nächsten und zum vorigen, Alt mit einer Zahl zu dem an dieser Stelle, Strg+W schließt den eines Partners</translation>
    </message>
    <message>
        <source>Whisper to %1</source>
        <translation>%1 zuflüstern</translation>
    </message>
    <message>
        <source>Whispers with %1</source>
        <translation>Geflüster mit %1</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>The channel %1</source>
        <translation>Der Kanal %1</translation>
    </message>
    <message numerus="yes">
        <source>%n unread</source>
        <translation>
            <numerusform>%n ungelesen</numerusform>
            <numerusform>%n ungelesen</numerusform>
        </translation>
    </message>
    <message>
        <source>a whisper or a line naming you among them</source>
        <translation>darunter Geflüster oder eine Zeile, die Sie nennt</translation>
    </message>
</context>
<context>
    <name>CoreOptions</name>
    <message>
        <source>The Quorrel core: stays on the chat gateway for a profile while Quorrel&apos;s windows come and go, without a display. Windows on this machine attach to it through a socket that the user alone can reach, one on another machine through ssh (quorrel --core ssh://HOST/PROFILE); it listens on no network port.</source>
        <translation>Der Quorrel-Core: bleibt für ein Profil mit dem Chat-Gateway verbunden, während Quorrels Fenster kommen und gehen, ohne Anzeige. Fenster auf diesem Rechner verbinden sich über einen Socket mit ihm, den nur der Benutzer selbst erreicht, eines auf einem anderen Rechner über ssh (quorrel --core ssh://HOST/PROFILE); er lauscht an keinem Netzwerkport.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Zeigt Hilfe zu den Kommandozeilenoptionen an.</translation>
    </message>
    <message>
        <source>Serve the profile &lt;NAME&gt;, as quorrel --profile has it. Without it, or with the name &quot;default&quot;, the default profile.</source>
        <translation>Das Profil &lt;NAME&gt; bedienen, wie quorrel --profile es kennt. Ohne diese Option oder mit dem Namen &quot;default&quot; das Standardprofil.</translation>
    </message>
    <message>
        <source>Connect to the gateway at start, as File &gt; Connect does.</source>
        <translation>Beim Start mit dem Gateway verbinden, wie Datei &gt; Verbinden.</translation>
    </message>
    <message>
        <source>Join standard input and output to the core that serves the profile &lt;PROFILE&gt; on this machine, for a window that reached it through ssh.</source>
        <translation>Standardeingabe und -ausgabe mit dem Core verbinden, der auf diesem Rechner das Profil &lt;PROFILE&gt; bedient, für ein Fenster, das ihn über ssh erreicht hat.</translation>
    </message>
    <message>
        <source>Usage: %1 [options]</source>
        <translation>Aufruf: %1 [Optionen]</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>--attach goes alone: it names the profile itself</source>
        <translation>--attach steht allein: Es nennt das Profil selbst</translation>
    </message>
    <message>
        <source>--attach wants a profile&apos;s name</source>
        <translation>--attach braucht den Namen eines Profils</translation>
    </message>
    <message>
        <source>--profile wants a name</source>
        <translation>--profile braucht einen Namen</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>%1 — %2</source>
        <comment>a notification&apos;s summary, then the profile it is of</comment>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message numerus="yes">
        <source>%n person(s)</source>
        <translation>
            <numerusform>%n Person</numerusform>
            <numerusform>%n Personen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n more message(s) from %1</source>
        <translation>
            <numerusform>%n weitere Nachricht von %1</numerusform>
            <numerusform>%n weitere Nachrichten von %1</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source>%1 messages from %2</source>
        <translation>%1 Nachrichten von %2</translation>
    </message>
</context>
<context>
    <name>DisplayGuard</name>
    <message>
        <source>Quorrel needs a graphical display: %1</source>
        <translation>Quorrel braucht eine grafische Anzeige: %1</translation>
    </message>
</context>
<context>
    <name>EntrySpelling</name>
    <message>
        <source>No dictionary installed</source>
        <translation>Kein Wörterbuch installiert</translation>
    </message>
    <message>
        <source>No Suggestions</source>
        <translation>Keine Vorschläge</translation>
    </message>
    <message>
        <source>Add to Dictionary</source>
        <translation>Zum Wörterbuch hinzufügen</translation>
    </message>
    <message>
        <source>Spell Check</source>
        <translation>Rechtschreibprüfung</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find in the log</source>
        <translation>Im Protokoll suchen</translation>
    </message>
    <message>
        <source>Finds as you type; Enter or F3 goes to the next hit, Shift+Enter or Shift+F3 to the one before, Escape closes the bar</source>
        <translation>Sucht beim Tippen; Eingabe oder F3 springt zum nächsten Treffer, Umschalt+Eingabe oder Umschalt+F3 zum vorigen, Escape schließt die Leiste</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>The hit before (Shift+F3)</source>
        <translation>Der vorige Treffer (Umschalt+F3)</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>The next hit (F3)</source>
        <translation>Der nächste Treffer (F3)</translation>
    </message>
    <message>
        <source>What the search found</source>
        <translation>Was die Suche gefunden hat</translation>
    </message>
    <message>
        <source>Close the find bar (Escape)</source>
        <translation>Suchleiste schließen (Escape)</translation>
    </message>
    <message>
        <source>Close the find bar</source>
        <translation>Suchleiste schließen</translation>
    </message>
    <message>
        <source>Escape closes it too</source>
        <translation>Escape schließt sie auch</translation>
    </message>
    <message>
        <source>Went on from the other end</source>
        <translation>Vom anderen Ende her fortgesetzt</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
</context>
<context>
    <name>GatewayClient</name>
    <message>
        <source>No name from the gateway %1 s after the login: the account or password may be wrong (File &gt; Account…)</source>
        <translation>Kein Name vom Gateway %1 s nach der Anmeldung: Konto oder Passwort sind vielleicht falsch (Datei &gt; Konto…)</translation>
    </message>
</context>
<context>
    <name>HelpMenu</name>
    <message>
        <source> or </source>
        <translation> oder </translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation>&amp;Tastenkürzel</translation>
    </message>
    <message>
        <source>&amp;About Quorrel</source>
        <translation>Ü&amp;ber Quorrel</translation>
    </message>
    <message>
        <source>About Quorrel</source>
        <translation>Über Quorrel</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>Send the entry line (from the log, the entry line or Send)</source>
        <translation>Die Eingabezeile senden (vom Protokoll, von der Eingabezeile oder von Senden aus)</translation>
    </message>
    <message>
        <source>Up, Down</source>
        <translation>Hoch, Runter</translation>
    </message>
    <message>
        <source>Bring back the lines sent before, in the entry line</source>
        <translation>Früher gesendete Zeilen in die Eingabezeile zurückholen</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>Complete a name in the entry line; again for the next</source>
        <translation>Einen Namen in der Eingabezeile ergänzen; noch einmal für den nächsten</translation>
    </message>
    <message>
        <source>F6, Shift+F6</source>
        <translation>F6, Umschalt+F6</translation>
    </message>
    <message>
        <source>Move between the log, the entry line and the list</source>
        <translation>Zwischen Protokoll, Eingabezeile und Liste wechseln</translation>
    </message>
    <message>
        <source>Shift+F10, Menu</source>
        <translation>Umschalt+F10, Menü</translation>
    </message>
    <message>
        <source>Open the menu of what is at the caret: a link, a name, a word</source>
        <translation>Das Menü dessen öffnen, was an der Schreibmarke steht: ein Link, ein Name, ein Wort</translation>
    </message>
    <message>
        <source>Ctrl+End</source>
        <translation>Strg+Ende</translation>
    </message>
    <message>
        <source>Go to the newest entry and follow the log again</source>
        <translation>Zum neuesten Eintrag gehen und dem Protokoll wieder folgen</translation>
    </message>
    <message>
        <source>Page Up, Page Down</source>
        <translation>Bild auf, Bild ab</translation>
    </message>
    <message>
        <source>Read back in the log, and forward again</source>
        <translation>Im Protokoll zurücklesen und wieder vor</translation>
    </message>
    <message>
        <source>Ctrl+A, Ctrl+C</source>
        <translation>Strg+A, Strg+C</translation>
    </message>
    <message>
        <source>Select the whole log, copy the selection</source>
        <translation>Das ganze Protokoll auswählen, die Auswahl kopieren</translation>
    </message>
    <message>
        <source>Ctrl+Wheel</source>
        <translation>Strg+Mausrad</translation>
    </message>
    <message>
        <source>Zoom the log in or out</source>
        <translation>Das Protokoll vergrößern oder verkleinern</translation>
    </message>
    <message>
        <source>Enter, F3</source>
        <translation>Eingabe, F3</translation>
    </message>
    <message>
        <source>In the find bar: the next hit</source>
        <translation>In der Suchleiste: der nächste Treffer</translation>
    </message>
    <message>
        <source>Shift+Enter, Shift+F3</source>
        <translation>Umschalt+Eingabe, Umschalt+F3</translation>
    </message>
    <message>
        <source>In the find bar: the hit before</source>
        <translation>In der Suchleiste: der vorige Treffer</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>Escape</translation>
    </message>
    <message>
        <source>Close the find bar</source>
        <translation>Die Suchleiste schließen</translation>
    </message>
    <message>
        <source>Enter (in the list)</source>
        <translation>Eingabe (in der Liste)</translation>
    </message>
    <message>
        <source>Whisper to the name in the list</source>
        <translation>Dem Namen in der Liste zuflüstern</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>What they do</source>
        <translation>Was sie tun</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Quorrel %1&lt;/h3&gt;&lt;p&gt;A small, fast desktop chat client.&lt;/p&gt;&lt;p&gt;Free software under the GNU General Public License, version 3 or any later version; it comes with no warranty.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%2&quot;&gt;%2&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Quorrel %1&lt;/h3&gt;&lt;p&gt;Ein kleiner, schneller Chat-Client für den Desktop.&lt;/p&gt;&lt;p&gt;Freie Software unter der GNU General Public License, Version 3 oder jeder späteren Version; sie kommt ohne jede Gewährleistung.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%2&quot;&gt;%2&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Alt+1 … Alt+9</source>
        <translation>Alt+1 … Alt+9</translation>
    </message>
    <message>
        <source>Go to the tab at that place: the channel, then each whisper partner</source>
        <translation>Zum Tab an dieser Stelle gehen: der Kanal, dann jeder Flüsterpartner</translation>
    </message>
</context>
<context>
    <name>HistoryCommand</name>
    <message>
        <source>--%1 wants a day as 2027-01-02, or a moment as 2027-01-02T16:40, not &quot;%2&quot;</source>
        <translation>--%1 braucht einen Tag wie 2027-01-02 oder einen Zeitpunkt wie 2027-01-02T16:40, nicht &quot;%2&quot;</translation>
    </message>
    <message>
        <source>say what to look for: words, or --from, --channel, --since or --until</source>
        <translation>Sagen Sie, wonach gesucht werden soll: Wörter oder --from, --channel, --since oder --until</translation>
    </message>
    <message>
        <source>there is no history yet at %1</source>
        <translation>unter %1 gibt es noch keinen Verlauf</translation>
    </message>
    <message>
        <source>Quorrel is running with the profile %1: close it first, and import the logs then</source>
        <translation>Quorrel läuft mit dem Profil %1: Schließen Sie es zuerst und importieren Sie die Protokolle dann</translation>
    </message>
    <message>
        <source>%1 is not a folder of log files</source>
        <translation>%1 ist kein Ordner mit Protokolldateien</translation>
    </message>
    <message>
        <source>Read %1 from %2 in %3 into the history</source>
        <translation>%1 aus %2 in %3 in den Verlauf gelesen</translation>
    </message>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n Eintrag</numerusform>
            <numerusform>%n Einträge</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n log files</source>
        <translation>
            <numerusform>%n Protokolldatei</numerusform>
            <numerusform>%n Protokolldateien</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistoryContext</name>
    <message>
        <source>In Its Context — Quorrel</source>
        <translation>Im Zusammenhang — Quorrel</translation>
    </message>
    <message>
        <source>Entries around the one found</source>
        <translation>Einträge um den gefundenen herum</translation>
    </message>
    <message>
        <source>Whispers with %1</source>
        <translation>Geflüster mit %1</translation>
    </message>
    <message>
        <source>In %1</source>
        <translation>In %1</translation>
    </message>
</context>
<context>
    <name>HistoryDatabase</name>
    <message>
        <source>there is no history at %1</source>
        <translation>unter %1 gibt es keinen Verlauf</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1 cannot be made: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>%1 is locked by another program</source>
        <translation>%1 ist von einem anderen Programm gesperrt</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>%1 is damaged and cannot be moved aside</source>
        <translation>%1 ist beschädigt und kann nicht beiseitegelegt werden</translation>
    </message>
    <message>
        <source>The history was damaged: it is kept as %1, and a new one begins</source>
        <translation>Der Verlauf war beschädigt: Er wird als %1 aufbewahrt, und ein neuer beginnt</translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>History — Quorrel</source>
        <translation>Verlauf — Quorrel</translation>
    </message>
    <message>
        <source>&amp;Keep the history: every entry the log shows, to search later and to see again at the next start</source>
        <translation>&amp;Verlauf führen: jeder Eintrag, den das Protokoll zeigt, zum späteren Durchsuchen und zum Wiedersehen beim nächsten Start</translation>
    </message>
    <message>
        <source>Keep it for &amp;ever</source>
        <translation>Für &amp;immer behalten</translation>
    </message>
    <message>
        <source>Keep it &amp;for</source>
        <translation>Behalten &amp;für</translation>
    </message>
    <message>
        <source> days</source>
        <translation> Tage</translation>
    </message>
    <message>
        <source>Days to keep the history</source>
        <translation>Tage, die der Verlauf behalten wird</translation>
    </message>
    <message>
        <source>&amp;Clear History…</source>
        <translation>Verlauf &amp;löschen…</translation>
    </message>
    <message>
        <source>Older entries go at each start and once a day.</source>
        <translation>Ältere Einträge werden bei jedem Start und einmal am Tag entfernt.</translation>
    </message>
    <message>
        <source>Clear History — Quorrel</source>
        <translation>Verlauf löschen — Quorrel</translation>
    </message>
    <message>
        <source>Remove every entry of the history? This cannot be undone; the log files stay as they are.</source>
        <translation>Jeden Eintrag des Verlaufs entfernen? Das lässt sich nicht rückgängig machen; die Protokolldateien bleiben, wie sie sind.</translation>
    </message>
</context>
<context>
    <name>HistoryResults</name>
    <message>
        <source>(no channel)</source>
        <translation>(kein Kanal)</translation>
    </message>
    <message>
        <source>%1 (whisper)</source>
        <translation>%1 (Flüstern)</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Wann</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Who</source>
        <translation>Wer</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>HistorySearchWindow</name>
    <message>
        <source>Search History — Quorrel</source>
        <translation>Verlauf durchsuchen — Quorrel</translation>
    </message>
    <message>
        <source>Words, prefix*, &quot;a phrase&quot;, -left out</source>
        <translation>Wörter, Anfang*, &quot;eine Phrase&quot;, -ausgelassen</translation>
    </message>
    <message>
        <source>Search the history</source>
        <translation>Den Verlauf durchsuchen</translation>
    </message>
    <message>
        <source>Who</source>
        <translation>Wer</translation>
    </message>
    <message>
        <source>Who said it</source>
        <translation>Wer es gesagt hat</translation>
    </message>
    <message>
        <source>Channel or whisper partner</source>
        <translation>Kanal oder Flüsterpartner</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Any kind</source>
        <translation>Jede Art</translation>
    </message>
    <message>
        <source>Talk</source>
        <translation>Gespräch</translation>
    </message>
    <message>
        <source>Whispers</source>
        <translation>Geflüster</translation>
    </message>
    <message>
        <source>Emotes</source>
        <translation>Emotes</translation>
    </message>
    <message>
        <source>Mentions of me</source>
        <translation>Erwähnungen von mir</translation>
    </message>
    <message>
        <source>The gateway&apos;s own</source>
        <translation>Vom Gateway selbst</translation>
    </message>
    <message>
        <source>&amp;From</source>
        <translation>&amp;Von</translation>
    </message>
    <message>
        <source>From this day</source>
        <translation>Ab diesem Tag</translation>
    </message>
    <message>
        <source>&amp;To</source>
        <translation>&amp;Bis</translation>
    </message>
    <message>
        <source>To this day</source>
        <translation>Bis zu diesem Tag</translation>
    </message>
    <message>
        <source>Entries found, the newest first</source>
        <translation>Gefundene Einträge, die neuesten zuerst</translation>
    </message>
    <message>
        <source>The history cannot be read: %1</source>
        <translation>Der Verlauf kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Suche läuft…</translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation>Nichts gefunden</translation>
    </message>
    <message numerus="yes">
        <source>The newest %n found; more as you scroll</source>
        <translation>
            <numerusform>Der neueste gefundene; mehr beim Blättern</numerusform>
            <numerusform>Die neuesten %n gefundenen; mehr beim Blättern</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n found</source>
        <translation>
            <numerusform>%n gefunden</numerusform>
            <numerusform>%n gefunden</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistoryWriter</name>
    <message numerus="yes">
        <source>%n entries were not kept in the history while it could not be written</source>
        <translation>
            <numerusform>%n Eintrag wurde nicht im Verlauf behalten, solange er nicht geschrieben werden konnte</numerusform>
            <numerusform>%n Einträge wurden nicht im Verlauf behalten, solange er nicht geschrieben werden konnte</numerusform>
        </translation>
    </message>
    <message>
        <source>History paused: the disk is full; it goes on once there is room</source>
        <translation>Verlauf angehalten: Der Datenträger ist voll; es geht weiter, sobald Platz ist</translation>
    </message>
    <message>
        <source>History paused: %1 is locked by another program</source>
        <translation>Verlauf angehalten: %1 ist von einem anderen Programm gesperrt</translation>
    </message>
    <message>
        <source>The history was damaged: it is kept as %1, and a new one begins</source>
        <translation>Der Verlauf war beschädigt: Er wird als %1 aufbewahrt, und ein neuer beginnt</translation>
    </message>
    <message>
        <source>History paused: %1</source>
        <translation>Verlauf angehalten: %1</translation>
    </message>
    <message>
        <source>The history was not cleared: %1</source>
        <translation>Der Verlauf wurde nicht gelöscht: %1</translation>
    </message>
    <message>
        <source>the history is not open</source>
        <translation>der Verlauf ist nicht geöffnet</translation>
    </message>
    <message>
        <source>%1 cannot be read</source>
        <translation>%1 kann nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>IgnoreList</name>
    <message>
        <source>1 line from ignored users hidden</source>
        <translation>1 Zeile von ignorierten Benutzern ausgeblendet</translation>
    </message>
    <message>
        <source>%1 lines from ignored users hidden</source>
        <translation>%1 Zeilen von ignorierten Benutzern ausgeblendet</translation>
    </message>
</context>
<context>
    <name>IgnoredUsersDialog</name>
    <message>
        <source>Ignored Users</source>
        <translation>Ignorierte Benutzer</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>No one is ignored. To ignore a user, right-click their name.</source>
        <translation>Niemand wird ignoriert. Um einen Benutzer zu ignorieren, klicken Sie mit der rechten Maustaste auf seinen Namen.</translation>
    </message>
</context>
<context>
    <name>LinkFinder</name>
    <message>
        <source>Opens %1</source>
        <translation>Öffnet %1</translation>
    </message>
</context>
<context>
    <name>LogBox</name>
    <message>
        <source>&amp;Open Link</source>
        <translation>Link ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Copy Link Address</source>
        <translation>Linkadresse kopieren</translation>
    </message>
</context>
<context>
    <name>LogFile</name>
    <message>
        <source>cannot make the folder %1</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>The log file is not being kept: %1</source>
        <translation>Die Protokolldatei wird nicht geführt: %1</translation>
    </message>
</context>
<context>
    <name>LogHistory</name>
    <message>
        <source>History until %1</source>
        <translation>Verlauf bis %1</translation>
    </message>
</context>
<context>
    <name>LogZoom</name>
    <message>
        <source>Font of the Log</source>
        <translation>Schrift des Protokolls</translation>
    </message>
</context>
<context>
    <name>NameMenu</name>
    <message>
        <source>&amp;Whisper</source>
        <translation>&amp;Flüstern</translation>
    </message>
    <message>
        <source>&amp;Copy Name</source>
        <translation>Namen &amp;kopieren</translation>
    </message>
    <message>
        <source>Stop &amp;Ignoring</source>
        <translation>Nicht mehr &amp;ignorieren</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Ignorieren</translation>
    </message>
</context>
<context>
    <name>NewEntriesBar</name>
    <message>
        <source>Go to the newest entry (Ctrl+End)</source>
        <translation>Zum neuesten Eintrag gehen (Strg+Ende)</translation>
    </message>
    <message>
        <source>Entries that came while you read back; goes to the newest and follows the log again (Ctrl+End)</source>
        <translation>Einträge, die kamen, während Sie zurücklasen; springt zum neuesten und folgt dem Protokoll wieder (Strg+Ende)</translation>
    </message>
    <message>
        <source>1 new entry</source>
        <translation>1 neuer Eintrag</translation>
    </message>
    <message>
        <source>%1 new entries</source>
        <translation>%1 neue Einträge</translation>
    </message>
</context>
<context>
    <name>PresenceFilter</name>
    <message>
        <source>1 join or leave hidden</source>
        <translation>1 Kommen oder Gehen ausgeblendet</translation>
    </message>
    <message>
        <source>%1 joins and leaves hidden</source>
        <translation>%1 Kommen und Gehen ausgeblendet</translation>
    </message>
</context>
<context>
    <name>Quorrel</name>
    <message>
        <source>quorrel: the profile %1 is not locked: %2</source>
        <translation>quorrel: Das Profil %1 ist nicht gesperrt: %2</translation>
    </message>
    <message>
        <source>A Quorrel core runs with the profile %1 and keeps its session; start Quorrel without --no-core to attach to it</source>
        <translation>Ein Quorrel-Core läuft mit dem Profil %1 und führt seine Sitzung; starten Sie Quorrel ohne --no-core, um sich mit ihm zu verbinden</translation>
    </message>
    <message>
        <source>Quorrel is already running with the profile %1; start another with --profile</source>
        <translation>Quorrel läuft bereits mit dem Profil %1; starten Sie ein weiteres mit --profile</translation>
    </message>
    <message>
        <source>quorrel: --host, --port and --account hold for a window that runs its own session; the core&apos;s session keeps the profile&apos;s account (File &gt; Account), or start with --no-core</source>
        <translation>quorrel: --host, --port und --account gelten für ein Fenster, das seine eigene Sitzung führt; die Sitzung des Cores behält das Konto des Profils (Datei &gt; Konto), oder starten Sie mit --no-core</translation>
    </message>
</context>
<context>
    <name>SearchQuery</name>
    <message>
        <source>A quote is left open: close it with another &quot;.</source>
        <translation>Ein Anführungszeichen ist offen: Schließen Sie es mit einem weiteren &quot;.</translation>
    </message>
    <message>
        <source>%1: wants a value after it.</source>
        <translation>%1: braucht einen Wert dahinter.</translation>
    </message>
    <message>
        <source>kind: is talk, whisper, emote, mention or gateway, not &quot;%1&quot;.</source>
        <translation>kind: ist talk, whisper, emote, mention oder gateway, nicht &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>%1: wants a day as 2027-01-02, or a moment as 2027-01-02T16:40, not &quot;%2&quot;.</source>
        <translation>%1: braucht einen Tag wie 2027-01-02 oder einen Zeitpunkt wie 2027-01-02T16:40, nicht &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Leave a blank after the closing quote.</source>
        <translation>Lassen Sie nach dem schließenden Anführungszeichen ein Leerzeichen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has nothing to work on: put a word with it.</source>
        <translation>&quot;%1&quot; hat nichts, worauf es wirkt: Stellen Sie ein Wort dazu.</translation>
    </message>
    <message>
        <source>Put a word with letters or digits in the search: the history is searched by its words.</source>
        <translation>Geben Sie ein Wort mit Buchstaben oder Ziffern ein: Der Verlauf wird nach seinen Wörtern durchsucht.</translation>
    </message>
    <message>
        <source>Say what to look for as well as what to leave out.</source>
        <translation>Sagen Sie, wonach gesucht werden soll, nicht nur, was wegfallen soll.</translation>
    </message>
</context>
<context>
    <name>SshTarget</name>
    <message>
        <source>a core is named as ssh://[USER@]HOST[:PORT][/PROFILE]</source>
        <translation>ein Core wird als ssh://[USER@]HOST[:PORT][/PROFILE] angegeben</translation>
    </message>
    <message>
        <source>the profile of a core on another machine is ASCII letters, digits, &apos;-&apos;, &apos;_&apos; and &apos;.&apos;, and does not begin with &apos;-&apos;</source>
        <translation>das Profil eines Cores auf einem anderen Rechner besteht aus ASCII-Buchstaben, Ziffern, &apos;-&apos;, &apos;_&apos; und &apos;.&apos; und beginnt nicht mit &apos;-&apos;</translation>
    </message>
    <message>
        <source>the user name of a core&apos;s URL may not begin with &apos;-&apos;</source>
        <translation>der Benutzername in der URL eines Cores darf nicht mit &apos;-&apos; beginnen</translation>
    </message>
    <message>
        <source>the user name of a core&apos;s URL is letters, digits, &apos;-&apos;, &apos;_&apos; and &apos;.&apos;</source>
        <translation>der Benutzername in der URL eines Cores besteht aus Buchstaben, Ziffern, &apos;-&apos;, &apos;_&apos; und &apos;.&apos;</translation>
    </message>
    <message>
        <source>the address of a core&apos;s URL has no closing &apos;]&apos;</source>
        <translation>der Adresse in der URL eines Cores fehlt die schließende &apos;]&apos;</translation>
    </message>
    <message>
        <source>a core&apos;s URL has something after its address that is not a port</source>
        <translation>die URL eines Cores hat nach ihrer Adresse etwas, das kein Port ist</translation>
    </message>
    <message>
        <source>the host of a core&apos;s URL may not begin with &apos;-&apos;</source>
        <translation>der Host in der URL eines Cores darf nicht mit &apos;-&apos; beginnen</translation>
    </message>
    <message>
        <source>a core&apos;s URL needs a host name or address</source>
        <translation>die URL eines Cores braucht einen Hostnamen oder eine Adresse</translation>
    </message>
    <message>
        <source>the port of a core&apos;s URL is a number from 1 to 65535</source>
        <translation>der Port in der URL eines Cores ist eine Zahl von 1 bis 65535</translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>1 line waiting to be sent</source>
        <translation>1 Zeile wartet auf das Senden</translation>
    </message>
    <message>
        <source>%1 lines waiting to be sent</source>
        <translation>%1 Zeilen warten auf das Senden</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Quorrel: unread messages for you</source>
        <translation>Quorrel: ungelesene Nachrichten für Sie</translation>
    </message>
</context>
<context>
    <name>UserListPanel</name>
    <message>
        <source>Users</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>How many users are in the channel</source>
        <translation>Wie viele Benutzer im Kanal sind</translation>
    </message>
    <message>
        <source>1 user</source>
        <translation>1 Benutzer</translation>
    </message>
    <message>
        <source>%1 users</source>
        <translation>%1 Benutzer</translation>
    </message>
    <message>
        <source>%1 in the channel; Enter or a double click on a name starts a whisper to them</source>
        <translation>%1 im Kanal; Eingabe oder ein Doppelklick auf einen Namen beginnt, ihm zuzuflüstern</translation>
    </message>
</context>
<context>
    <name>ViewMenus</name>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Users</source>
        <translation>&amp;Benutzer</translation>
    </message>
    <message>
        <source>&amp;Timestamps</source>
        <translation>&amp;Zeitstempel</translation>
    </message>
    <message>
        <source>&amp;Colours</source>
        <translation>&amp;Farben</translation>
    </message>
    <message>
        <source>&amp;Joins and Leaves</source>
        <translation>Kommen und &amp;Gehen</translation>
    </message>
    <message>
        <source>&amp;Find…</source>
        <translation>&amp;Suchen…</translation>
    </message>
    <message>
        <source>Search &amp;History…</source>
        <translation>Verlauf durc&amp;hsuchen…</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>&amp;Vergrößern</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>&amp;Originalgröße</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>Keep a &amp;log file</source>
        <translation>&amp;Protokolldatei führen</translation>
    </message>
    <message>
        <source>&amp;Alert on a whisper or my name</source>
        <translation>&amp;Hinweis bei Geflüster oder meinem Namen</translation>
    </message>
    <message>
        <source>&amp;Notifications</source>
        <translation>Be&amp;nachrichtigungen</translation>
    </message>
    <message>
        <source>Show the &amp;Message in Notifications</source>
        <translation>Nachricht in Benachrichtigungen &amp;zeigen</translation>
    </message>
    <message>
        <source>&amp;Ignored Users…</source>
        <translation>&amp;Ignorierte Benutzer…</translation>
    </message>
    <message>
        <source>&amp;Font…</source>
        <translation>&amp;Schrift…</translation>
    </message>
    <message>
        <source>&amp;History…</source>
        <translation>&amp;Verlauf…</translation>
    </message>
    <message>
        <source>Spell Check &amp;Language</source>
        <translation>Sprache der &amp;Rechtschreibprüfung</translation>
    </message>
    <message>
        <source>Close to the &amp;Tray</source>
        <translation>Beim Schließen im Systembereich &amp;bleiben</translation>
    </message>
    <message>
        <source>&amp;Next Tab</source>
        <translation>&amp;Nächster Tab</translation>
    </message>
    <message>
        <source>&amp;Previous Tab</source>
        <translation>Vo&amp;riger Tab</translation>
    </message>
    <message>
        <source>Close Ta&amp;b</source>
        <translation>Tab sch&amp;ließen</translation>
    </message>
</context>
<context>
    <name>WindowHistory</name>
    <message>
        <source>Reading the log files into the history: %1 of %2</source>
        <translation>Protokolldateien werden in den Verlauf gelesen: %1 von %2</translation>
    </message>
    <message>
        <source>The log files were not all read into the history: %1</source>
        <translation>Die Protokolldateien wurden nicht alle in den Verlauf gelesen: %1</translation>
    </message>
</context>
<context>
    <name>frmBot</name>
    <message>
        <source>&amp;Stop the Core…</source>
        <translation>&amp;Core beenden…</translation>
    </message>
    <message>
        <source>Attaching to the core</source>
        <translation>Verbinde mit dem Core</translation>
    </message>
    <message>
        <source>Attached to the core (%1)</source>
        <translation>Mit dem Core verbunden (%1)</translation>
    </message>
    <message>
        <source>The core went away; attaching again in %1 s</source>
        <translation>Der Core ist weg; neue Verbindung in %1 s</translation>
    </message>
    <message>
        <source>This window (%1) cannot attach to the core at %2 (%3): they speak different versions of the seam (%4 and %5). Restart the core from the same installation as this window, or start this window with --no-core to run on its own once the core is stopped.</source>
        <translation>Dieses Fenster (%1) kann sich nicht mit dem Core unter %2 (%3) verbinden: Beide sprechen verschiedene Versionen der Verbindung (%4 und %5). Starten Sie den Core aus derselben Installation wie dieses Fenster neu, oder starten Sie dieses Fenster mit --no-core, damit es allein läuft, sobald der Core beendet ist.</translation>
    </message>
    <message>
        <source>The core speaks another version</source>
        <translation>Der Core spricht eine andere Version</translation>
    </message>
    <message>
        <source>Stop the core? Its connection to the gateway ends, and every window attached to it is left without it.</source>
        <translation>Den Core beenden? Seine Verbindung zum Gateway endet, und jedes mit ihm verbundene Fenster steht ohne ihn da.</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Account…</source>
        <translation>&amp;Konto…</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Chat log</source>
        <translation>Chatprotokoll</translation>
    </message>
    <message>
        <source>What was said and what happened, the newest last</source>
        <translation>Was gesagt wurde und was geschah, das Neueste zuletzt</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>A line for the channel, or a command such as /w name to whisper; Enter sends it, Up and Down bring back the lines sent before</source>
        <translation>Eine Zeile für den Kanal oder ein Befehl wie /w Name zum Flüstern; Eingabe sendet sie, Hoch und Runter holen früher gesendete Zeilen zurück</translation>
    </message>
    <message>
        <source>Sends the message line</source>
        <translation>Sendet die Nachrichtenzeile</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Trennen</translation>
    </message>
    <message>
        <source>The core at %1 has no keychain to give it the password of %2. Type it here: the core keeps it in memory only, until it stops.</source>
        <translation>Der Core unter %1 hat keinen Schlüsselbund, der ihm das Passwort von %2 geben könnte. Geben Sie es hier ein: Der Core behält es nur im Speicher, bis er endet.</translation>
    </message>
</context>
</TS>
