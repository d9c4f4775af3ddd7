<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>MainWindow</name>
    <message>
        <source>Show settings dialog</source>
        <translation>Einstellungsdialog anzeigen</translation>
    </message>
    <message>
        <source>Show information about this program</source>
        <translation>Informationen über dieses Programm anzeigen</translation>
    </message>
    <message>
        <source>Display the help page for this program</source>
        <translation>Hilfeseite dieses Programms anzeigen</translation>
    </message>
    <message>
        <source>Change the GPS coordinates on all loaded images to their preview values</source>
        <translation>GPS-Koordinaten aller geladenen Bilder auf ihre Vorschauwerte setzen</translation>
    </message>
    <message>
        <source>Undo the last edit of an images GPS coordinates</source>
        <translation>Letzte Änderung der GPS-Koordinaten rückgängig machen</translation>
    </message>
    <message>
        <source>Clear the list of loaded files</source>
        <translation>Liste der geladenen Dateien leeren</translation>
    </message>
    <message>
        <source>Load file(s) from disk</source>
        <translation>Datei(en) vom Datenträger laden</translation>
    </message>
    <message>
        <source>Obtain data from the previous GPS-Tagged photo</source>
        <translation>Daten vom vorherigen Foto mit GPS-Daten übernehmen</translation>
    </message>
    <message>
        <source>Obtain data from the following GPS-Tagged photo</source>
        <translation>Daten vom nachfolgenden Foto mit GPS-Daten übernehmen</translation>
    </message>
    <message>
        <source>Obtain data from the closest GPS-Tagged photo</source>
        <translation>Daten vom zeitlich nächsten Foto mit GPS-Daten übernehmen</translation>
    </message>
    <message>
        <source>If time difference in minutes between two images is greater than this number no GPS position will be assigned</source>
        <translation>Ist der Zeitunterschied zweier Bilder in Minuten größer als diese Zahl, wird keine GPS-Position zugewiesen</translation>
    </message>
    <message>
        <source>Max. time diff.</source>
        <translation>Max. Zeitdiff.</translation>
    </message>
    <message>
        <source>min.</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Set GPS position of all photos to user specified value</source>
        <translation>GPS-Position aller Fotos auf einen eingegebenen Wert setzen</translation>
    </message>
    <message>
        <source>If time difference in minutes between the image an the nearest gpx data point is greater than this number no GPS position will be assigned</source>
        <translation>Ist der Zeitunterschied in Minuten zwischen dem Bild und dem nächsten GPX-Punkt größer als diese Zahl, wird keine GPS-Position zugewiesen</translation>
    </message>
    <message>
        <source>Remove GPS data from all files</source>
        <translation>Alle GPS-Daten entfernen</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Breitengrad</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Längengrad</translation>
    </message>
    <message>
        <source>e.g. -19.178194
or 19°10&apos;41.5&quot;S</source>
        <translation>z. B. -19.178194
oder 19°10&apos;41.5&quot;S</translation>
    </message>
    <message>
        <source>e.g. 46.501221
or 46°30&apos;4.4&quot;E</source>
        <translation>z. B. 46.501221
oder 46°30&apos;4.4&quot;E</translation>
    </message>
    <message>
        <source>Load GPX</source>
        <translation>GPX laden</translation>
    </message>
    <message>
        <source>Loading files</source>
        <translation>Dateien werden geladen</translation>
    </message>
    <message>
        <source>Syncing GPS data</source>
        <translation>GPS-Daten werden geschrieben</translation>
    </message>
    <message>
        <source>%v of %m</source>
        <translation>%v von %m</translation>
    </message>
    <message>
        <source>All supported files </source>
        <translation>Alle unterstützten Dateien </translation>
    </message>
    <message>
        <source>Select files</source>
        <translation>Dateien auswählen</translation>
    </message>
    <message>
        <source>Continue?</source>
        <translation>Fortfahren?</translation>
    </message>
    <message>
        <source>Could not assign a GPS position to all files using the current assignment mode</source>
        <translation>Mit der aktuellen Zuordnungsart konnte nicht jeder Datei eine GPS-Position zugewiesen werden</translation>
    </message>
    <message>
        <source>Continue anyway</source>
        <translation>Trotzdem fortfahren</translation>
    </message>
    <message>
        <source>Select a different assignment mode</source>
        <translation>Andere Zuordnungsart wählen</translation>
    </message>
    <message>
        <source>Some loaded images already had GPS data which would be overwritten</source>
        <translation>Einige geladene Bilder haben bereits GPS-Daten, die überschrieben würden</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortfahren</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>QuickTime GPS coordinates are read only and can&apos;t be modified or deleted.
If you set GPS tags they will be written into EXIF.
In most application the EXIF tag is preferred over the QuickTime tag.</source>
        <translation>QuickTime-GPS-Koordinaten können nur gelesen, aber nicht geändert oder gelöscht werden.
Gesetzte GPS-Tags werden in EXIF geschrieben.
Die meisten Programme bevorzugen den EXIF-Tag gegenüber dem QuickTime-Tag.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Do you really want to delete all GPS information from all currently loaded (%1) images?</source>
        <translation>Wollen Sie wirklich alle GPS-Informationen aus allen geladenen Bildern (%1) löschen?</translation>
    </message>
    <message>
        <source>This latitude cannot be read. Type degrees from -90 to 90 as a decimal number (-19.178194) or in degrees, minutes and seconds with N or S (19°10&apos;41.5&quot;S).</source>
        <translation>Dieser Breitengrad kann nicht gelesen werden. Geben Sie Grad von -90 bis 90 als Dezimalzahl (-19.178194) oder in Grad, Minuten und Sekunden mit N oder S (19°10&apos;41.5&quot;S) ein.</translation>
    </message>
    <message>
        <source>This longitude cannot be read. Type degrees from -180 to 180 as a decimal number (46.501222) or in degrees, minutes and seconds with E or W (46°30&apos;4.4&quot;E).</source>
        <translation>Dieser Längengrad kann nicht gelesen werden. Geben Sie Grad von -180 bis 180 als Dezimalzahl (46.501222) oder in Grad, Minuten und Sekunden mit E oder W (46°30&apos;4.4&quot;E) ein.</translation>
    </message>
    <message>
        <source>Select gpx file</source>
        <translation>GPX-Datei auswählen</translation>
    </message>
    <message>
        <source>GPX files (*.gpx)</source>
        <translation>GPX-Dateien (*.gpx)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>It looks like there are no tracks in the selected gpx file. Please select a different one.</source>
        <translation>Die gewählte GPX-Datei scheint keine Tracks zu enthalten. Bitte wählen Sie eine andere aus.</translation>
    </message>
    <message>
        <source>Load all tracks</source>
        <translation>Alle Tracks laden</translation>
    </message>
    <message>
        <source> (%1 Points)</source>
        <translation> (%1 Punkte)</translation>
    </message>
    <message>
        <source>Select track</source>
        <translation>Track auswählen</translation>
    </message>
    <message>
        <source>There are multiple tracks inside the selected gpx file. Please select one.</source>
        <translation>Die gewählte GPX-Datei enthält mehrere Tracks. Bitte wählen Sie einen aus.</translation>
    </message>
    <message>
        <source>Merged Track</source>
        <translation>Zusammengeführter Track</translation>
    </message>
    <message>
        <source>There are no images with assigned GPS coordinate.

If you are sure the GPS source belongs to the loaded photos,please consult the manual.</source>
        <translation>Keinem Bild wurde eine GPS-Koordinate zugewiesen.

Wenn Sie sicher sind, dass die GPS-Quelle zu den geladenen Fotos gehört, lesen Sie bitte das Handbuch.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>Writing the GPS data of these files did not go as planned:</source>
        <translation>Das Schreiben der GPS-Daten dieser Dateien verlief nicht wie geplant:</translation>
    </message>
    <message>
        <source>Restoring the GPS data of these files did not go as planned:</source>
        <translation>Das Wiederherstellen der GPS-Daten dieser Dateien verlief nicht wie geplant:</translation>
    </message>
    <message>
        <source>Removing the GPS data of these files did not go as planned:</source>
        <translation>Das Entfernen der GPS-Daten dieser Dateien verlief nicht wie geplant:</translation>
    </message>
    <message>
        <source>These files were not loaded:</source>
        <translation>Diese Dateien wurden nicht geladen:</translation>
    </message>
    <message>
        <source>The program ended during a write last time. What became of these files:</source>
        <translation type="vanished">Das Programm wurde beim letzten Mal während eines Schreibvorgangs beendet. Was aus diesen Dateien wurde:</translation>
    </message>
    <message>
        <source>These files are not as the last edit left them, or its undo failed. Their copies from before that edit were kept:</source>
        <translation>Diese Dateien sind nicht mehr so, wie die letzte Änderung sie hinterließ, oder ihr Rückgängigmachen schlug fehl. Ihre Kopien aus der Zeit vor dieser Änderung wurden aufbewahrt:</translation>
    </message>
    <message>
        <source>An earlier run of the program left writes or an undo to settle, or files changed since it wrote them. What became of these files:</source>
        <translation>Ein früherer Lauf des Programms hinterließ Schreibvorgänge oder ein Rückgängigmachen, die abzuschließen waren, oder Dateien, die sich geändert haben, seit er sie schrieb. Was aus diesen Dateien wurde:</translation>
    </message>
</context>
<context>
    <name>dialog_settings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
</context>
<context>
    <name>file_paths</name>
    <message>
        <source>its name holds a line break, which the metadata tool cannot take</source>
        <translation>sein Name enthält einen Zeilenumbruch, den das Metadaten-Werkzeug nicht verarbeiten kann</translation>
    </message>
    <message>
        <source>its name is not valid UTF-8</source>
        <translation>sein Name ist kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>it is a link that loops</source>
        <translation>es ist eine Verknüpfung, die auf sich selbst zurückführt</translation>
    </message>
    <message>
        <source>its name is empty</source>
        <translation>sein Name ist leer</translation>
    </message>
    <message>
        <source>it cannot be reached: %1</source>
        <translation>es ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>it is a link to a file that does not exist</source>
        <translation>es ist eine Verknüpfung auf eine Datei, die es nicht gibt</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>es existiert nicht</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>GPS data cannot be written into files of this kind</source>
        <translation>in Dateien dieser Art können keine GPS-Daten geschrieben werden</translation>
    </message>
</context>
<context>
    <name>gps_edit</name>
    <message>
        <source>its metadata could not be read when it was loaded; not written</source>
        <translation>ihre Metadaten konnten beim Laden nicht gelesen werden; nicht geschrieben</translation>
    </message>
    <message>
        <source>the metadata tool could not write it; the file was left as it was</source>
        <translation>das Metadaten-Werkzeug konnte sie nicht schreiben; die Datei blieb unverändert</translation>
    </message>
    <message>
        <source>the metadata tool could not write it (%1); the file was left as it was</source>
        <translation>das Metadaten-Werkzeug konnte sie nicht schreiben (%1); die Datei blieb unverändert</translation>
    </message>
    <message>
        <source>it was changed by another program since the edit; not restored</source>
        <translation type="vanished">sie wurde seit der Änderung von einem anderen Programm verändert; nicht wiederhergestellt</translation>
    </message>
    <message>
        <source>the metadata tool wrote nothing into it</source>
        <translation>das Metadaten-Werkzeug hat nichts in sie geschrieben</translation>
    </message>
    <message>
        <source>it is not the file that was loaded any more (it was replaced, or the link leads elsewhere); not written</source>
        <translation>es ist nicht mehr die Datei, die geladen wurde (sie wurde ersetzt, oder die Verknüpfung führt woandershin); nicht geschrieben</translation>
    </message>
    <message>
        <source>written; %1</source>
        <translation type="vanished">geschrieben; %1</translation>
    </message>
    <message>
        <source>it was removed or renamed while it was being written</source>
        <translation>sie wurde entfernt oder umbenannt, während sie geschrieben wurde</translation>
    </message>
    <message>
        <source>another file took its place while it was being written; the write went into the file it replaced, and the file there now was left as it is</source>
        <translation>eine andere Datei nahm ihren Platz ein, während sie geschrieben wurde; das Schreiben ging in die ersetzte Datei, und die Datei, die jetzt dort liegt, blieb unverändert</translation>
    </message>
    <message>
        <source>another file took its place while it was being written; the write went into the file it replaced, and the file there now was left as it is; %1</source>
        <translation>eine andere Datei nahm ihren Platz ein, während sie geschrieben wurde; das Schreiben ging in die ersetzte Datei, und die Datei, die jetzt dort liegt, blieb unverändert; %1</translation>
    </message>
    <message>
        <source>another file took its place while it was being written, and the write went into that file</source>
        <translation>eine andere Datei nahm ihren Platz ein, während sie geschrieben wurde, und das Schreiben ging in diese Datei</translation>
    </message>
    <message>
        <source>another file took its place while it was being written; %1</source>
        <translation>eine andere Datei nahm ihren Platz ein, während sie geschrieben wurde; %1</translation>
    </message>
    <message>
        <source>; the file as it was before the edit is kept as %1; Undo leaves this file alone</source>
        <translation>; die Datei im Zustand vor der Änderung ist als %1 aufbewahrt; Rückgängig lässt diese Datei unberührt</translation>
    </message>
    <message>
        <source>%1; not written</source>
        <translation>%1; nicht geschrieben</translation>
    </message>
    <message>
        <source>its undo copy could not be forced to the disk (%1); not written</source>
        <translation>ihre Kopie zum Rückgängigmachen konnte nicht fest auf den Datenträger geschrieben werden (%1); nicht geschrieben</translation>
    </message>
    <message>
        <source>%1; Undo gives it back as it was before the edit</source>
        <translation>%1; Rückgängig stellt sie so wieder her, wie sie vor der Änderung war</translation>
    </message>
    <message>
        <source>the metadata tool could not write it in place, for lack of room, and put its new version in its place as a new file</source>
        <translation>das Metadaten-Werkzeug konnte sie aus Platzmangel nicht an Ort und Stelle schreiben und hat ihre neue Fassung als neue Datei an ihre Stelle gesetzt</translation>
    </message>
    <message>
        <source>; its other names (hard links) keep the file as it was before the edit</source>
        <translation>; ihre anderen Namen (harte Links) behalten die Datei im Zustand vor der Änderung</translation>
    </message>
    <message>
        <source>; its other names (hard links) reach a damaged version (%1)</source>
        <translation>; ihre anderen Namen (harte Links) führen zu einer beschädigten Fassung (%1)</translation>
    </message>
    <message>
        <source>it was changed by another program after its undo copy was made; not written; the file as it was before is kept as %1</source>
        <translation>sie wurde von einem anderen Programm geändert, nachdem ihre Kopie zum Rückgängigmachen angelegt war; nicht geschrieben; die Datei im vorigen Zustand ist als %1 aufbewahrt</translation>
    </message>
    <message>
        <source>it is the same file as %1, which this action writes under that name; not written</source>
        <translation>es ist dieselbe Datei wie %1, die dieser Vorgang unter jenem Namen schreibt; nicht geschrieben</translation>
    </message>
</context>
<context>
    <name>gpx_parser</name>
    <message>
        <source>Waypoints</source>
        <translation>Wegpunkte</translation>
    </message>
    <message>
        <source>This GPX file is too large to be held in memory. Please split it into smaller files and load one of them.</source>
        <translation>Diese GPX-Datei ist zu groß, um im Speicher gehalten zu werden. Bitte teilen Sie sie in kleinere Dateien auf und laden Sie eine davon.</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>Some stored settings could not be read and were left out. The settings file as it was is kept as
%1</source>
        <translation>Einige gespeicherte Einstellungen konnten nicht gelesen werden und wurden weggelassen. Die Einstellungsdatei ist im vorigen Zustand aufbewahrt als
%1</translation>
    </message>
    <message>
        <source>Some stored settings could not be read and were left out for this run. The settings file could not be mended, so changes made now are not kept:
%1</source>
        <translation>Einige gespeicherte Einstellungen konnten nicht gelesen werden und wurden für diesen Start weggelassen. Die Einstellungsdatei ließ sich nicht reparieren, daher werden jetzt vorgenommene Änderungen nicht gespeichert:
%1</translation>
    </message>
    <message>
        <source>Some stored settings could not be read and were left out. The settings files as they were are kept as
%1</source>
        <translation>Einige gespeicherte Einstellungen konnten nicht gelesen werden und wurden weggelassen. Die Einstellungsdateien sind im vorigen Zustand aufbewahrt als
%1</translation>
    </message>
    <message>
        <source>Some stored settings could not be read and were left out for this run. The settings files could not be mended, so changes made now are not kept:
%1</source>
        <translation>Einige gespeicherte Einstellungen konnten nicht gelesen werden und wurden für diesen Start weggelassen. Die Einstellungsdateien ließen sich nicht reparieren, daher werden jetzt vorgenommene Änderungen nicht gespeichert:
%1</translation>
    </message>
    <message>
        <source>Some settings made for all users of this computer could not be read and were left out for this run. These files are left as they are:
%1</source>
        <translation>Einige für alle Benutzer dieses Computers festgelegte Einstellungen konnten nicht gelesen werden und wurden für diesen Start weggelassen. Diese Dateien bleiben unverändert:
%1</translation>
    </message>
    <message>
        <source>%1 was renamed to %2</source>
        <translation>%1 wurde in %2 umbenannt</translation>
    </message>
    <message>
        <source>A settings file was not read, as it is not a regular file or is larger than any settings file the program writes. It was set aside:
%1</source>
        <translation>Eine Einstellungsdatei wurde nicht gelesen, da sie keine gewöhnliche Datei ist oder größer als jede Einstellungsdatei, die das Programm schreibt. Sie wurde beiseitegelegt:
%1</translation>
    </message>
    <message>
        <source>Some settings files were not read, as they are not regular files or are larger than any settings file the program writes. They were set aside:
%1</source>
        <translation>Einige Einstellungsdateien wurden nicht gelesen, da sie keine gewöhnlichen Dateien sind oder größer als jede Einstellungsdatei, die das Programm schreibt. Sie wurden beiseitegelegt:
%1</translation>
    </message>
    <message>
        <source>A settings file was not read, as it is not a regular file or is larger than any settings file the program writes. It could not be set aside, so changes made now are not kept:
%1</source>
        <translation>Eine Einstellungsdatei wurde nicht gelesen, da sie keine gewöhnliche Datei ist oder größer als jede Einstellungsdatei, die das Programm schreibt. Sie ließ sich nicht beiseitelegen, daher werden jetzt vorgenommene Änderungen nicht gespeichert:
%1</translation>
    </message>
    <message>
        <source>Some settings files were not read, as they are not regular files or are larger than any settings file the program writes. They could not be set aside, so changes made now are not kept:
%1</source>
        <translation>Einige Einstellungsdateien wurden nicht gelesen, da sie keine gewöhnlichen Dateien sind oder größer als jede Einstellungsdatei, die das Programm schreibt. Sie ließen sich nicht beiseitelegen, daher werden jetzt vorgenommene Änderungen nicht gespeichert:
%1</translation>
    </message>
</context>
<context>
    <name>table_data_model</name>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Recording Date</source>
        <translation>Aufnahmedatum</translation>
    </message>
    <message>
        <source>GPS Tag</source>
        <translation>GPS-Tag</translation>
    </message>
    <message>
        <source>Clear GPS data</source>
        <translation>GPS-Daten löschen</translation>
    </message>
</context>
<context>
    <name>undo_copies</name>
    <message>
        <source>%1; the metadata tool&apos;s temporary file %2 lies beside it</source>
        <translation type="vanished">%1; die temporäre Datei %2 des Metadaten-Werkzeugs liegt daneben</translation>
    </message>
    <message>
        <source>%1; the metadata tool&apos;s temporary file %2 was kept as %3</source>
        <translation type="vanished">%1; die temporäre Datei %2 des Metadaten-Werkzeugs wurde als %3 aufbewahrt</translation>
    </message>
    <message>
        <source>a write was cut off, and the file is not there any more</source>
        <translation>ein Schreibvorgang wurde abgebrochen, und die Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>a write was cut off, and the file was replaced since; it was left as it is</source>
        <translation>ein Schreibvorgang wurde abgebrochen, und die Datei wurde seitdem ersetzt; sie blieb, wie sie ist</translation>
    </message>
    <message>
        <source>a write was cut off in the middle and left it damaged; giving it back as it was failed (%1)</source>
        <translation type="vanished">ein Schreibvorgang wurde mittendrin abgebrochen und hat sie beschädigt; sie in den vorigen Zustand zurückzuversetzen schlug fehl (%1)</translation>
    </message>
    <message>
        <source>a write was cut off in the middle; the file was given back as it was before</source>
        <translation>ein Schreibvorgang wurde mittendrin abgebrochen; die Datei wurde in den vorigen Zustand zurückversetzt</translation>
    </message>
    <message>
        <source>a write was cut off, and the file was changed since; it was left as it is</source>
        <translation>ein Schreibvorgang wurde abgebrochen, und die Datei wurde seitdem geändert; sie blieb, wie sie ist</translation>
    </message>
    <message>
        <source>an undo was cut off in the middle; it was finished</source>
        <translation type="vanished">ein Rückgängigmachen wurde mittendrin abgebrochen; es wurde zu Ende geführt</translation>
    </message>
    <message>
        <source>an undo was cut off, and the file was changed since</source>
        <translation type="vanished">ein Rückgängigmachen wurde abgebrochen, und die Datei wurde seitdem geändert</translation>
    </message>
    <message>
        <source>an undo was cut off, and the file is not there any more</source>
        <translation type="vanished">ein Rückgängigmachen wurde abgebrochen, und die Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>%1; the file as it was before the edit is kept as %2</source>
        <translation>%1; die Datei im Zustand vor der Änderung ist als %2 aufbewahrt</translation>
    </message>
    <message>
        <source>no folder for its undo copy could be made in %1; not written</source>
        <translation type="vanished">in %1 konnte kein Ordner für ihre Kopie zum Rückgängigmachen angelegt werden; nicht geschrieben</translation>
    </message>
    <message>
        <source>the file is not there any more</source>
        <translation type="vanished">die Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>there is not enough free space for its undo copy in %1 (it needs %2, %3 are free, of which %4 are kept free); not written</source>
        <translation>in %1 ist nicht genug Platz für ihre Kopie zum Rückgängigmachen (sie braucht %2, frei sind %3, davon bleiben %4 frei); nicht geschrieben</translation>
    </message>
    <message>
        <source>its undo copy could not be made (%1); not written</source>
        <translation>ihre Kopie zum Rückgängigmachen konnte nicht angelegt werden (%1); nicht geschrieben</translation>
    </message>
    <message>
        <source>it changed while its undo copy was made; not written</source>
        <translation>sie hat sich geändert, während ihre Kopie zum Rückgängigmachen angelegt wurde; nicht geschrieben</translation>
    </message>
    <message>
        <source>its undo copy could not be noted in %1; not written</source>
        <translation type="vanished">ihre Kopie zum Rückgängigmachen konnte in %1 nicht vermerkt werden; nicht geschrieben</translation>
    </message>
    <message>
        <source>the undo could not be noted in %1; not restored; Undo stays available for it</source>
        <translation type="vanished">das Rückgängigmachen konnte in %1 nicht vermerkt werden; nicht wiederhergestellt; Rückgängig bleibt für sie verfügbar</translation>
    </message>
    <message>
        <source>putting its copy back failed (%1); the copy is kept as %2; Undo stays available for it</source>
        <translation>das Zurückschreiben ihrer Kopie schlug fehl (%1); die Kopie ist als %2 aufbewahrt; Rückgängig bleibt für sie verfügbar</translation>
    </message>
    <message>
        <source>an undo failed, and the file was changed since</source>
        <translation type="vanished">ein Rückgängigmachen schlug fehl, und die Datei wurde seitdem geändert</translation>
    </message>
    <message>
        <source>an undo failed, and the file is not there any more</source>
        <translation type="vanished">ein Rückgängigmachen schlug fehl, und die Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>an undo failed, and the file was left as the edit left it</source>
        <translation type="vanished">ein Rückgängigmachen schlug fehl, und die Datei blieb, wie die Änderung sie hinterließ</translation>
    </message>
    <message>
        <source>an undo failed in the middle, and finishing it failed (%1)</source>
        <translation type="vanished">ein Rückgängigmachen schlug mittendrin fehl, und es zu Ende zu führen schlug fehl (%1)</translation>
    </message>
    <message>
        <source>%1; not written</source>
        <translation>%1; nicht geschrieben</translation>
    </message>
    <message>
        <source>there is not enough free space for its undo copy and the metadata tool&apos;s write in %1 (they need %2, %3 are free, of which %4 are kept free); not written</source>
        <translation>in %1 ist nicht genug Platz für ihre Kopie zum Rückgängigmachen und das Schreiben des Metadaten-Werkzeugs (sie brauchen %2, frei sind %3, davon bleiben %4 frei); nicht geschrieben</translation>
    </message>
    <message>
        <source>there is not enough free space in its folder for the metadata tool&apos;s write (it needs %1, %2 are free, of which %3 are kept free); not written</source>
        <translation>in ihrem Ordner ist nicht genug Platz für das Schreiben des Metadaten-Werkzeugs (es braucht %1, frei sind %2, davon bleiben %3 frei); nicht geschrieben</translation>
    </message>
    <message>
        <source>its undo copy could not be noted in %1 (%2); not written</source>
        <translation>ihre Kopie zum Rückgängigmachen konnte in %1 nicht vermerkt werden (%2); nicht geschrieben</translation>
    </message>
    <message>
        <source>it was changed by another program while it was being written; the file as it was before is kept as %1</source>
        <translation>sie wurde von einem anderen Programm geändert, während sie geschrieben wurde; die Datei im vorigen Zustand ist als %1 aufbewahrt</translation>
    </message>
    <message>
        <source>an undo of it failed</source>
        <translation>ihr Rückgängigmachen schlug fehl</translation>
    </message>
    <message>
        <source>it was changed, moved or replaced since it was written</source>
        <translation>sie wurde seit dem Schreiben geändert, verschoben oder ersetzt</translation>
    </message>
    <message>
        <source>its undo copy is missing; not restored</source>
        <translation>ihre Kopie zum Rückgängigmachen fehlt; nicht wiederhergestellt</translation>
    </message>
    <message>
        <source>%1; not restored</source>
        <translation>%1; nicht wiederhergestellt</translation>
    </message>
    <message>
        <source>%1; not restored; Undo stays available for it</source>
        <translation>%1; nicht wiederhergestellt; Rückgängig bleibt für sie verfügbar</translation>
    </message>
    <message>
        <source>it was changed by another program since the edit; not restored; the file as it was before the edit is kept as %1</source>
        <translation>sie wurde seit der Änderung von einem anderen Programm verändert; nicht wiederhergestellt; die Datei im Zustand vor der Änderung ist als %1 aufbewahrt</translation>
    </message>
    <message>
        <source>the undo could not be noted in %1 (%2)</source>
        <translation>das Rückgängigmachen konnte in %1 nicht vermerkt werden (%2)</translation>
    </message>
    <message>
        <source>its undo copy is missing</source>
        <translation>ihre Kopie zum Rückgängigmachen fehlt</translation>
    </message>
    <message>
        <source>no folder for its undo copy could be made in %1 (%2)</source>
        <translation>in %1 konnte kein Ordner für ihre Kopie zum Rückgängigmachen angelegt werden (%2)</translation>
    </message>
    <message>
        <source>not a folder of the program&apos;s own</source>
        <translation>kein eigener Ordner des Programms</translation>
    </message>
    <message>
        <source>in use by a running program</source>
        <translation>von einem laufenden Programm belegt</translation>
    </message>
    <message>
        <source>its undo copy %1 is missing or was changed since it was made</source>
        <translation>ihre Kopie zum Rückgängigmachen %1 fehlt oder wurde seit ihrem Anlegen verändert</translation>
    </message>
    <message>
        <source>the journal of the undo copies is closed</source>
        <translation>das Protokoll der Kopien zum Rückgängigmachen ist geschlossen</translation>
    </message>
    <message>
        <source>; the metadata tool&apos;s temporary file %1 lies beside it</source>
        <translation>; die temporäre Datei %1 des Metadaten-Werkzeugs liegt daneben</translation>
    </message>
    <message>
        <source>; the metadata tool&apos;s temporary file was kept as %1</source>
        <translation>; die temporäre Datei des Metadaten-Werkzeugs wurde als %1 aufbewahrt</translation>
    </message>
    <message>
        <source>an undo of it was cut off, and %1; it is tried again at the next start</source>
        <translation>ihr Rückgängigmachen wurde abgebrochen, und %1; es wird beim nächsten Start erneut versucht</translation>
    </message>
    <message>
        <source>an undo of it was cut off, and the file is not there any more</source>
        <translation>ihr Rückgängigmachen wurde abgebrochen, und die Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>an undo of it did not end, and the file was changed since; it was left as it is</source>
        <translation>ihr Rückgängigmachen wurde nicht beendet, und die Datei wurde seitdem geändert; sie blieb, wie sie ist</translation>
    </message>
    <message>
        <source>an undo of it did not end, and finishing it failed (%1); it is tried again at the next start; the file as it was before the edit is kept as %2</source>
        <translation>ihr Rückgängigmachen wurde nicht beendet, und es zu Ende zu führen schlug fehl (%1); es wird beim nächsten Start erneut versucht; die Datei im Zustand vor der Änderung ist als %2 aufbewahrt</translation>
    </message>
    <message>
        <source>the program ended during an undo, which was finished for this file</source>
        <translation>das Programm endete während eines Rückgängigmachens, das für diese Datei zu Ende geführt wurde</translation>
    </message>
    <message>
        <source>an undo of it did not end; it was finished</source>
        <translation>ihr Rückgängigmachen wurde nicht beendet; es wurde zu Ende geführt</translation>
    </message>
    <message>
        <source>a write was cut off, and %1; it is settled at a later start</source>
        <translation>ein Schreibvorgang wurde abgebrochen, und %1; er wird bei einem späteren Start abgeschlossen</translation>
    </message>
    <message>
        <source>it was changed or replaced since it was written</source>
        <translation>sie wurde seit dem Schreiben geändert oder ersetzt</translation>
    </message>
    <message>
        <source>it was moved or removed since it was written</source>
        <translation>sie wurde seit dem Schreiben verschoben oder entfernt</translation>
    </message>
    <message>
        <source>a write was cut off as it ended, or the file was changed since; it was left as it is</source>
        <translation>ein Schreibvorgang wurde an seinem Ende abgebrochen, oder die Datei wurde seitdem geändert; sie blieb, wie sie ist</translation>
    </message>
    <message>
        <source>a write was cut off in the middle and left it damaged; giving it back as it was failed (%1); it is tried again at the next start; the file as it was before is kept as %2</source>
        <translation>ein Schreibvorgang wurde mittendrin abgebrochen und hat sie beschädigt; sie in den vorigen Zustand zurückzuversetzen schlug fehl (%1); es wird beim nächsten Start erneut versucht; die Datei im vorigen Zustand ist als %2 aufbewahrt</translation>
    </message>
    <message>
        <source>another file took its place while it was being put back; not restored; the file as it was before the edit is kept as %1</source>
        <translation>eine andere Datei nahm ihren Platz ein, während sie zurückgeschrieben wurde; nicht wiederhergestellt; die Datei im Zustand vor der Änderung ist als %1 aufbewahrt</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>leer</translation>
    </message>
    <message>
        <source>another file took its place meanwhile</source>
        <translation>eine andere Datei hat inzwischen ihren Platz eingenommen</translation>
    </message>
    <message>
        <source>another file took its place; the file as it was before the edit is kept as %1</source>
        <translation>eine andere Datei hat ihren Platz eingenommen; die Datei im Zustand vor der Änderung ist als %1 aufbewahrt</translation>
    </message>
    <message>
        <source>an undo gave it back as it was before the edit, and it was changed since; it was left as it is</source>
        <translation>Rückgängig hat sie in den Zustand vor der Änderung zurückversetzt, und sie wurde seitdem geändert; sie blieb, wie sie ist</translation>
    </message>
    <message>
        <source>the metadata tool reported an error as it wrote it</source>
        <translation>das Metadaten-Werkzeug meldete beim Schreiben einen Fehler</translation>
    </message>
    <message>
        <source>%1; not restored; the file as it was before the edit is kept as %2</source>
        <translation>%1; nicht wiederhergestellt; die Datei im Zustand vor der Änderung ist als %2 aufbewahrt</translation>
    </message>
    <message>
        <source>a copy could not be opened again</source>
        <translation>eine Kopie konnte nicht erneut geöffnet werden</translation>
    </message>
    <message>
        <source>an earlier start ended as it set the undo copy aside</source>
        <translation>ein früherer Start endete, als er die Kopie zum Rückgängigmachen beiseitelegte</translation>
    </message>
</context>
<context>
    <name>undo_settling</name>
    <message>
        <source>%1; the file as it was before the edit is kept as %2</source>
        <translation type="obsolete">%1; die Datei im Zustand vor der Änderung ist als %2 aufbewahrt</translation>
    </message>
    <message>
        <source>a write was cut off, and the file is not there any more</source>
        <translation type="obsolete">ein Schreibvorgang wurde abgebrochen, und die Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>a write was cut off, and the file was replaced since; it was left as it is</source>
        <translation type="obsolete">ein Schreibvorgang wurde abgebrochen, und die Datei wurde seitdem ersetzt; sie blieb, wie sie ist</translation>
    </message>
    <message>
        <source>a write was cut off, and the file was changed since; it was left as it is</source>
        <translation type="obsolete">ein Schreibvorgang wurde abgebrochen, und die Datei wurde seitdem geändert; sie blieb, wie sie ist</translation>
    </message>
    <message>
        <source>a write was cut off in the middle; the file was given back as it was before</source>
        <translation type="obsolete">ein Schreibvorgang wurde mittendrin abgebrochen; die Datei wurde in den vorigen Zustand zurückversetzt</translation>
    </message>
</context>
</TS>
