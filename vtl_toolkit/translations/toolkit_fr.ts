<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>QObject</name>
    <message>
        <source>Application language changed</source>
        <translation>Langue de l&apos;application modifiée</translation>
    </message>
    <message>
        <source>The application language has been changed.
The application needs to be restarted to use the new language.</source>
        <translation>La langue de l&apos;application a été modifiée.
L&apos;application doit être redémarrée pour utiliser la nouvelle langue.</translation>
    </message>
    <message>
        <source>Continue working</source>
        <translation>Continuer à travailler</translation>
    </message>
    <message>
        <source>Quit now</source>
        <translation>Quitter maintenant</translation>
    </message>
    <message>
        <source>Fatal error</source>
        <translation>Erreur fatale</translation>
    </message>
    <message>
        <source>%1 encountered a fatal error and must be terminated:
%2</source>
        <translation>%1 a rencontré une erreur fatale et doit être arrêté :
%2</translation>
    </message>
</context>
<context>
    <name>vtl::application_log</name>
    <message>
        <source>Application Log</source>
        <translation>Journal de l&apos;application</translation>
    </message>
    <message>
        <source>Save to disk</source>
        <translation>Enregistrer sur le disque</translation>
    </message>
    <message>
        <source>Clear log</source>
        <translation>Effacer le journal</translation>
    </message>
    <message>
        <source>Network report</source>
        <translation>Rapport réseau</translation>
    </message>
    <message>
        <source>[%1 bytes of older console output were dropped]
</source>
        <translation>[%1 octets de sortie console plus ancienne ont été supprimés]
</translation>
    </message>
    <message>
        <source>Application logs saved</source>
        <translation>Journaux de l&apos;application enregistrés</translation>
    </message>
    <message>
        <source>The application logs were saved to
%1</source>
        <translation>Les journaux de l&apos;application ont été enregistrés dans
%1</translation>
    </message>
    <message>
        <source>Failed to save application logs</source>
        <translation>Échec de l&apos;enregistrement des journaux de l&apos;application</translation>
    </message>
    <message>
        <source>Can&apos;t save the application logs to
%1

You might not have write permission or the disk might be full.</source>
        <translation>Impossible d&apos;enregistrer les journaux de l&apos;application dans
%1

Vous n&apos;avez peut-être pas le droit d&apos;écriture ou le disque est peut-être plein.</translation>
    </message>
    <message>
        <source>Failed to write the complete application logs to
%1

Could only write %2/%3 bytes. The disk might be full.</source>
        <translation>Impossible d&apos;écrire entièrement les journaux de l&apos;application dans
%1

Seuls %2/%3 octets ont pu être écrits. Le disque est peut-être plein.</translation>
    </message>
    <message>
        <source>Clear application logs</source>
        <translation>Effacer les journaux de l&apos;application</translation>
    </message>
    <message>
        <source>Do you really want to clear the application logs?</source>
        <translation>Voulez-vous vraiment effacer les journaux de l&apos;application ?</translation>
    </message>
</context>
<context>
    <name>vtl::datetime_format_selector</name>
    <message>
        <source>DD/MM/YYYY</source>
        <translation>JJ/MM/AAAA</translation>
    </message>
    <message>
        <source>DD-MM-YYYY</source>
        <translation>JJ-MM-AAAA</translation>
    </message>
    <message>
        <source>DD.MM.YYYY</source>
        <translation>JJ.MM.AAAA</translation>
    </message>
    <message>
        <source>YYYY/MM/DD</source>
        <translation>AAAA/MM/JJ</translation>
    </message>
    <message>
        <source>YYYY-MM-DD</source>
        <translation>AAAA-MM-JJ</translation>
    </message>
    <message>
        <source>YYYY.MM.DD</source>
        <translation>AAAA.MM.JJ</translation>
    </message>
    <message>
        <source>MM/DD/YYYY</source>
        <translation>MM/JJ/AAAA</translation>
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
        <translation>Format de date</translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation>Format d&apos;heure</translation>
    </message>
</context>
<context>
    <name>vtl::dialog_3rd_part_lib_info</name>
    <message>
        <source>About 3rd party libraries</source>
        <translation>À propos des bibliothèques tierces</translation>
    </message>
    <message>
        <source>%1 uses the following open source and/or 3rd party libraries:</source>
        <translation>%1 utilise les bibliothèques open source et/ou tierces suivantes :</translation>
    </message>
    <message>
        <source>This software dynamically links to Qt which is licensed under the LGPL license.</source>
        <translation>Ce logiciel est lié dynamiquement à Qt, distribué sous la licence LGPL.</translation>
    </message>
    <message>
        <source>The source code for the Qt SDK can be found at https://download.qt.io.</source>
        <translation>Le code source du SDK Qt se trouve sur https://download.qt.io.</translation>
    </message>
</context>
<context>
    <name>vtl::dialog_about</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version :</translation>
    </message>
    <message>
        <source>Webseite:</source>
        <translation>Site web :</translation>
    </message>
    <message>
        <source>Click here for 3rd party library information</source>
        <translation>Cliquez ici pour les informations sur les bibliothèques tierces</translation>
    </message>
</context>
<context>
    <name>vtl::exiftool</name>
    <message>
        <source>the metadata tool cannot take this path; not written</source>
        <translation>l&apos;outil de métadonnées ne peut pas prendre ce chemin ; non écrit</translation>
    </message>
    <message>
        <source>a value to write holds a line break; not written</source>
        <translation>une valeur à écrire contient un saut de ligne ; non écrit</translation>
    </message>
    <message>
        <source>the metadata tool gave no answer in time and was ended</source>
        <translation>l&apos;outil de métadonnées n&apos;a pas répondu à temps et a été arrêté</translation>
    </message>
    <message>
        <source>the metadata tool ended during the write</source>
        <translation>l&apos;outil de métadonnées s&apos;est arrêté pendant l&apos;écriture</translation>
    </message>
    <message>
        <source>the file is not there any more</source>
        <translation>le fichier n&apos;existe plus</translation>
    </message>
    <message>
        <source>the metadata tool reported an error, but changed the file; it may be damaged</source>
        <translation>l&apos;outil de métadonnées a signalé une erreur, mais a modifié le fichier ; il est peut-être endommagé</translation>
    </message>
    <message>
        <source>the metadata tool could not write it; the file was left as it was</source>
        <translation>l&apos;outil de métadonnées n&apos;a pas pu l&apos;écrire ; le fichier est resté tel quel</translation>
    </message>
    <message>
        <source>the metadata tool reported an error, but changed the file</source>
        <translation>l&apos;outil de métadonnées a signalé une erreur, mais a modifié le fichier</translation>
    </message>
</context>
<context>
    <name>vtl::in_place_write</name>
    <message>
        <source>its name is too long for the metadata tool&apos;s temporary file (%1 bytes; the tool can write names of at most %2 bytes here); not written</source>
        <translation>son nom est trop long pour le fichier temporaire de l&apos;outil de métadonnées (%1 octets ; ici l&apos;outil peut écrire des noms de %2 octets au plus) ; non écrit</translation>
    </message>
    <message>
        <source>%1; the file was left as it was, but its unfinished copy %2 could not be removed</source>
        <translation>%1 ; le fichier est resté tel quel, mais sa copie inachevée %2 n&apos;a pas pu être supprimée</translation>
    </message>
    <message>
        <source>%1; the file was left as it was</source>
        <translation>%1 ; le fichier est resté tel quel</translation>
    </message>
    <message>
        <source>%1; the file is not there any more</source>
        <translation>%1 ; le fichier n&apos;existe plus</translation>
    </message>
    <message>
        <source>, its new version is kept as %1</source>
        <translation>, sa nouvelle version est conservée sous %1</translation>
    </message>
    <message>
        <source>%1 after it had written the file; the file holds the new data</source>
        <translation>%1 après avoir écrit le fichier ; le fichier contient les nouvelles données</translation>
    </message>
    <message>
        <source>%1 while copying the new data into the file, and finishing that copy failed (%2); the file may be damaged, its complete new version is kept as %3</source>
        <translation>%1 pendant la copie des nouvelles données dans le fichier, et l&apos;achèvement de cette copie a échoué (%2) ; le fichier est peut-être endommagé, sa nouvelle version complète est conservée sous %3</translation>
    </message>
    <message>
        <source>%1 while copying the new data into the file; the copy was finished, the file holds the new data</source>
        <translation>%1 pendant la copie des nouvelles données dans le fichier ; la copie a été achevée, le fichier contient les nouvelles données</translation>
    </message>
    <message>
        <source> (the copy %1 could not be removed)</source>
        <translation> (la copie %1 n&apos;a pas pu être supprimée)</translation>
    </message>
    <message>
        <source>%1 lies beside it, left by an earlier write that was cut off, and could not be set aside; not written, so that neither is lost</source>
        <translation type="vanished">%1 se trouve à côté, laissé par une écriture antérieure interrompue, et n&apos;a pas pu être mis de côté ; non écrit, pour qu&apos;aucun des deux ne soit perdu</translation>
    </message>
    <message>
        <source>%1 lay beside it, left by an earlier write that was cut off; it was kept as %2, the file as it was</source>
        <translation type="vanished">%1 se trouvait à côté, laissé par une écriture antérieure interrompue ; il a été conservé sous le nom %2, le fichier tel qu&apos;il était</translation>
    </message>
    <message>
        <source>it was changed or replaced just before the metadata tool was to write it; not written</source>
        <translation>il a été modifié ou remplacé juste avant que l&apos;outil de métadonnées ne l&apos;écrive ; non écrit</translation>
    </message>
    <message>
        <source>%1 while copying the new data into the file, and another file took its place meanwhile, which was left as it is; the complete new version is kept as %2</source>
        <translation>%1 pendant la copie des nouvelles données dans le fichier, et un autre fichier a pris sa place entre-temps, qui a été laissé tel quel ; la nouvelle version complète est conservée sous %2</translation>
    </message>
    <message>
        <source>%1 lies beside it, left by another program&apos;s write or by one that was cut off; not written, so that neither is lost</source>
        <translation>%1 se trouve à côté, laissé par l&apos;écriture d&apos;un autre programme ou par une écriture interrompue ; non écrit, afin qu&apos;aucun des deux ne soit perdu</translation>
    </message>
</context>
<context>
    <name>vtl::locked_file</name>
    <message>
        <source>the file is not there any more</source>
        <translation>le fichier n&apos;existe plus</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>another program is writing it</source>
        <translation>un autre programme est en train de l&apos;écrire</translation>
    </message>
</context>
<context>
    <name>vtl::qt::widget_fold</name>
    <message>
        <source>fold</source>
        <translation>replier</translation>
    </message>
    <message>
        <source>unfold</source>
        <translation>déplier</translation>
    </message>
</context>
</TS>
