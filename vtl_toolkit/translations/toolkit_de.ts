<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <source>Application language changed</source>
        <translation>Sprache der Anwendung geändert</translation>
    </message>
    <message>
        <source>The application language has been changed.
The application needs to be restarted to use the new language.</source>
        <translation>Die Sprache der Anwendung wurde geändert.
Die Anwendung muss neu gestartet werden, um die neue Sprache zu verwenden.</translation>
    </message>
    <message>
        <source>Continue working</source>
        <translation>Weiterarbeiten</translation>
    </message>
    <message>
        <source>Quit now</source>
        <translation>Jetzt beenden</translation>
    </message>
    <message>
        <source>Fatal error</source>
        <translation>Schwerwiegender Fehler</translation>
    </message>
    <message>
        <source>%1 encountered a fatal error and must be terminated:
%2</source>
        <translation>%1 ist auf einen schwerwiegenden Fehler gestoßen und muss beendet werden:
%2</translation>
    </message>
</context>
<context>
    <name>vtl::application_log</name>
    <message>
        <source>Application Log</source>
        <translation>Anwendungsprotokoll</translation>
    </message>
    <message>
        <source>Save to disk</source>
        <translation>Auf Datenträger speichern</translation>
    </message>
    <message>
        <source>Clear log</source>
        <translation>Protokoll leeren</translation>
    </message>
    <message>
        <source>Network report</source>
        <translation>Netzwerkbericht</translation>
    </message>
    <message>
        <source>[%1 bytes of older console output were dropped]
</source>
        <translation>[%1 Bytes älterer Konsolenausgabe wurden verworfen]
</translation>
    </message>
    <message>
        <source>Application logs saved</source>
        <translation>Anwendungsprotokolle gespeichert</translation>
    </message>
    <message>
        <source>The application logs were saved to
%1</source>
        <translation>Die Anwendungsprotokolle wurden gespeichert unter
%1</translation>
    </message>
    <message>
        <source>Failed to save application logs</source>
        <translation>Anwendungsprotokolle konnten nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Can&apos;t save the application logs to
%1

You might not have write permission or the disk might be full.</source>
        <translation>Die Anwendungsprotokolle können nicht gespeichert werden unter
%1

Möglicherweise fehlt die Schreibberechtigung oder der Datenträger ist voll.</translation>
    </message>
    <message>
        <source>Failed to write the complete application logs to
%1

Could only write %2/%3 bytes. The disk might be full.</source>
        <translation>Die Anwendungsprotokolle konnten nicht vollständig geschrieben werden nach
%1

Nur %2/%3 Bytes konnten geschrieben werden. Der Datenträger ist möglicherweise voll.</translation>
    </message>
    <message>
        <source>Clear application logs</source>
        <translation>Anwendungsprotokolle leeren</translation>
    </message>
    <message>
        <source>Do you really want to clear the application logs?</source>
        <translation>Möchten Sie die Anwendungsprotokolle wirklich leeren?</translation>
    </message>
</context>
<context>
    <name>vtl::datetime_format_selector</name>
    <message>
        <source>DD/MM/YYYY</source>
        <translation>TT/MM/JJJJ</translation>
    </message>
    <message>
        <source>DD-MM-YYYY</source>
        <translation>TT-MM-JJJJ</translation>
    </message>
    <message>
        <source>DD.MM.YYYY</source>
        <translation>TT.MM.JJJJ</translation>
    </message>
    <message>
        <source>YYYY/MM/DD</source>
        <translation>JJJJ/MM/TT</translation>
    </message>
    <message>
        <source>YYYY-MM-DD</source>
        <translation>JJJJ-MM-TT</translation>
    </message>
    <message>
        <source>YYYY.MM.DD</source>
        <translation>JJJJ.MM.TT</translation>
    </message>
    <message>
        <source>MM/DD/YYYY</source>
        <translation>MM/TT/JJJJ</translation>
    </message>
    <message>
        <source>hh:mm</source>
        <translation>hh:mm</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
    <message>
        <source>Date Format</source>
        <translation>Datumsformat</translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation>Zeitformat</translation>
    </message>
</context>
<context>
    <name>vtl::dialog_3rd_part_lib_info</name>
    <message>
        <source>About 3rd party libraries</source>
        <translation>Über Bibliotheken von Drittanbietern</translation>
    </message>
    <message>
        <source>%1 uses the following open source and/or 3rd party libraries:</source>
        <translation>%1 verwendet die folgenden Open-Source- und/oder Drittanbieter-Bibliotheken:</translation>
    </message>
    <message>
        <source>This software dynamically links to Qt which is licensed under the LGPL license.</source>
        <translation>Diese Software bindet Qt dynamisch ein, das unter der LGPL-Lizenz steht.</translation>
    </message>
    <message>
        <source>The source code for the Qt SDK can be found at https://download.qt.io.</source>
        <translation>Den Quellcode des Qt SDK finden Sie unter https://download.qt.io.</translation>
    </message>
</context>
<context>
    <name>vtl::dialog_about</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Webseite:</source>
        <translation>Webseite:</translation>
    </message>
    <message>
        <source>Click here for 3rd party library information</source>
        <translation>Hier klicken für Informationen zu Bibliotheken von Drittanbietern</translation>
    </message>
</context>
<context>
    <name>vtl::exiftool</name>
    <message>
        <source>the metadata tool cannot take this path; not written</source>
        <translation>das Metadaten-Werkzeug kann diesen Pfad nicht verarbeiten; nicht geschrieben</translation>
    </message>
    <message>
        <source>a value to write holds a line break; not written</source>
        <translation>ein zu schreibender Wert enthält einen Zeilenumbruch; nicht geschrieben</translation>
    </message>
    <message>
        <source>the metadata tool gave no answer in time and was ended</source>
        <translation>das Metadaten-Werkzeug antwortete nicht rechtzeitig und wurde beendet</translation>
    </message>
    <message>
        <source>the metadata tool ended during the write</source>
        <translation>das Metadaten-Werkzeug endete während des Schreibens</translation>
    </message>
    <message>
        <source>the file is not there any more</source>
        <translation>die Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>the metadata tool reported an error, but changed the file; it may be damaged</source>
        <translation>das Metadaten-Werkzeug meldete einen Fehler, hat die Datei aber verändert; sie kann beschädigt sein</translation>
    </message>
    <message>
        <source>the metadata tool could not write it; the file was left as it was</source>
        <translation>das Metadaten-Werkzeug konnte sie nicht schreiben; die Datei blieb unverändert</translation>
    </message>
    <message>
        <source>the metadata tool reported an error, but changed the file</source>
        <translation>das Metadaten-Werkzeug meldete einen Fehler, hat die Datei aber verändert</translation>
    </message>
</context>
<context>
    <name>vtl::in_place_write</name>
    <message>
        <source>its name is too long for the metadata tool&apos;s temporary file (%1 bytes; the tool can write names of at most %2 bytes here); not written</source>
        <translation>ihr Name ist zu lang für die temporäre Datei des Metadaten-Werkzeugs (%1 Bytes; das Werkzeug kann hier Namen von höchstens %2 Bytes schreiben); nicht geschrieben</translation>
    </message>
    <message>
        <source>%1; the file was left as it was, but its unfinished copy %2 could not be removed</source>
        <translation>%1; die Datei blieb unverändert, aber ihre unfertige Kopie %2 konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>%1; the file was left as it was</source>
        <translation>%1; die Datei blieb unverändert</translation>
    </message>
    <message>
        <source>%1; the file is not there any more</source>
        <translation>%1; die Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>, its new version is kept as %1</source>
        <translation>, ihre neue Fassung liegt in %1</translation>
    </message>
    <message>
        <source>%1 after it had written the file; the file holds the new data</source>
        <translation>%1, nachdem es die Datei geschrieben hatte; die Datei enthält die neuen Daten</translation>
    </message>
    <message>
        <source>%1 while copying the new data into the file, and finishing that copy failed (%2); the file may be damaged, its complete new version is kept as %3</source>
        <translation>%1, während es die neuen Daten in die Datei kopierte, und das Beenden dieser Kopie schlug fehl (%2); die Datei kann beschädigt sein, ihre vollständige neue Fassung liegt in %3</translation>
    </message>
    <message>
        <source>%1 while copying the new data into the file; the copy was finished, the file holds the new data</source>
        <translation>%1, während es die neuen Daten in die Datei kopierte; die Kopie wurde fertiggestellt, die Datei enthält die neuen Daten</translation>
    </message>
    <message>
        <source> (the copy %1 could not be removed)</source>
        <translation> (die Kopie %1 konnte nicht entfernt werden)</translation>
    </message>
    <message>
        <source>%1 lies beside it, left by an earlier write that was cut off, and could not be set aside; not written, so that neither is lost</source>
        <translation type="vanished">daneben liegt %1, übrig von einem früheren, abgebrochenen Schreibvorgang, und ließ sich nicht beiseitelegen; nicht geschrieben, damit keine der beiden verloren geht</translation>
    </message>
    <message>
        <source>%1 lay beside it, left by an earlier write that was cut off; it was kept as %2, the file as it was</source>
        <translation type="vanished">daneben lag %1, übrig von einem früheren, abgebrochenen Schreibvorgang; sie wurde als %2 aufbewahrt, die Datei blieb, wie sie war</translation>
    </message>
    <message>
        <source>it was changed or replaced just before the metadata tool was to write it; not written</source>
        <translation>sie wurde geändert oder ersetzt, kurz bevor das Metadaten-Werkzeug sie schreiben sollte; nicht geschrieben</translation>
    </message>
    <message>
        <source>%1 while copying the new data into the file, and another file took its place meanwhile, which was left as it is; the complete new version is kept as %2</source>
        <translation>%1, während es die neuen Daten in die Datei kopierte, und eine andere Datei nahm derweil ihren Platz ein, die unverändert blieb; die vollständige neue Fassung liegt in %2</translation>
    </message>
    <message>
        <source>%1 lies beside it, left by another program&apos;s write or by one that was cut off; not written, so that neither is lost</source>
        <translation>%1 liegt daneben, hinterlassen vom Schreiben eines anderen Programms oder von einem abgebrochenen; nicht geschrieben, damit keine von beiden verloren geht</translation>
    </message>
</context>
<context>
    <name>vtl::locked_file</name>
    <message>
        <source>the file is not there any more</source>
        <translation>die Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>another program is writing it</source>
        <translation>ein anderes Programm schreibt sie gerade</translation>
    </message>
</context>
<context>
    <name>vtl::qt::widget_fold</name>
    <message>
        <source>fold</source>
        <translation>einklappen</translation>
    </message>
    <message>
        <source>unfold</source>
        <translation>ausklappen</translation>
    </message>
</context>
</TS>
