<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The plural forms of Quorrel's own English texts: tr() with %n needs a translation of the
     source language to say "1 person" and "9 people". -->
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>DesktopNotifier</name>
    <message numerus="yes">
        <source>%n more message(s) from %1</source>
        <comment>the notification that sums up those not shown; %1 is how many people</comment>
        <translation>
            <numerusform>%n more message from %1</numerusform>
            <numerusform>%n more messages from %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n person(s)</source>
        <translation>
            <numerusform>%n person</numerusform>
            <numerusform>%n people</numerusform>
        </translation>
    </message>
</context>
</TS>
