<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>ConversationTabs</name>
    <message numerus="yes">
        <source>%n unread</source>
        <translation>
            <numerusform>%n unread</numerusform>
            <numerusform>%n unread</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message numerus="yes">
        <source>%n person(s)</source>
        <translation>
            <numerusform>%n person</numerusform>
            <numerusform>%n people</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n more message(s) from %1</source>
        <translation>
            <numerusform>%n more message from %1</numerusform>
            <numerusform>%n more messages from %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistoryCommand</name>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n entry</numerusform>
            <numerusform>%n entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n log files</source>
        <translation>
            <numerusform>%n log file</numerusform>
            <numerusform>%n log files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistorySearchWindow</name>
    <message numerus="yes">
        <source>The newest %n found; more as you scroll</source>
        <translation>
            <numerusform>The newest %n found; more as you scroll</numerusform>
            <numerusform>The newest %n found; more as you scroll</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n found</source>
        <translation>
            <numerusform>%n found</numerusform>
            <numerusform>%n found</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistoryWriter</name>
    <message numerus="yes">
        <source>%n entries were not kept in the history while it could not be written</source>
        <translation>
            <numerusform>%n entry was not kept in the history while it could not be written</numerusform>
            <numerusform>%n entries were not kept in the history while it could not be written</numerusform>
        </translation>
    </message>
</context>
</TS>
