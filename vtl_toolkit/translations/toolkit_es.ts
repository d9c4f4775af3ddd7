<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>QObject</name>
    <message>
        <source>Application language changed</source>
        <translation>Idioma de la aplicación cambiado</translation>
    </message>
    <message>
        <source>The application language has been changed.
The application needs to be restarted to use the new language.</source>
        <translation>Se ha cambiado el idioma de la aplicación.
Es necesario reiniciar la aplicación para usar el nuevo idioma.</translation>
    </message>
    <message>
        <source>Continue working</source>
        <translation>Seguir trabajando</translation>
    </message>
    <message>
        <source>Quit now</source>
        <translation>Salir ahora</translation>
    </message>
    <message>
        <source>Fatal error</source>
        <translation>Error grave</translation>
    </message>
    <message>
        <source>%1 encountered a fatal error and must be terminated:
%2</source>
        <translation>%1 ha sufrido un error grave y debe cerrarse:
%2</translation>
    </message>
</context>
<context>
    <name>vtl::application_log</name>
    <message>
        <source>Application Log</source>
        <translation>Registro de la aplicación</translation>
    </message>
    <message>
        <source>Save to disk</source>
        <translation>Guardar en disco</translation>
    </message>
    <message>
        <source>Clear log</source>
        <translation>Vaciar registro</translation>
    </message>
    <message>
        <source>Network report</source>
        <translation>Informe de red</translation>
    </message>
    <message>
        <source>[%1 bytes of older console output were dropped]
</source>
        <translation>[Se descartaron %1 bytes de salida de consola anterior]
</translation>
    </message>
    <message>
        <source>Application logs saved</source>
        <translation>Registros de la aplicación guardados</translation>
    </message>
    <message>
        <source>The application logs were saved to
%1</source>
        <translation>Los registros de la aplicación se guardaron en
%1</translation>
    </message>
    <message>
        <source>Failed to save application logs</source>
        <translation>No se pudieron guardar los registros de la aplicación</translation>
    </message>
    <message>
        <source>Can&apos;t save the application logs to
%1

You might not have write permission or the disk might be full.</source>
        <translation>No se pueden guardar los registros de la aplicación en
%1

Puede que no tenga permiso de escritura o que el disco esté lleno.</translation>
    </message>
    <message>
        <source>Failed to write the complete application logs to
%1

Could only write %2/%3 bytes. The disk might be full.</source>
        <translation>No se pudieron escribir por completo los registros de la aplicación en
%1

Solo se pudieron escribir %2/%3 bytes. Puede que el disco esté lleno.</translation>
    </message>
    <message>
        <source>Clear application logs</source>
        <translation>Vaciar registros de la aplicación</translation>
    </message>
    <message>
        <source>Do you really want to clear the application logs?</source>
        <translation>¿Seguro que desea vaciar los registros de la aplicación?</translation>
    </message>
</context>
<context>
    <name>vtl::datetime_format_selector</name>
    <message>
        <source>DD/MM/YYYY</source>
        <translation>DD/MM/AAAA</translation>
    </message>
    <message>
        <source>DD-MM-YYYY</source>
        <translation>DD-MM-AAAA</translation>
    </message>
    <message>
        <source>DD.MM.YYYY</source>
        <translation>DD.MM.AAAA</translation>
    </message>
    <message>
        <source>YYYY/MM/DD</source>
        <translation>AAAA/MM/DD</translation>
    </message>
    <message>
        <source>YYYY-MM-DD</source>
        <translation>AAAA-MM-DD</translation>
    </message>
    <message>
        <source>YYYY.MM.DD</source>
        <translation>AAAA.MM.DD</translation>
    </message>
    <message>
        <source>MM/DD/YYYY</source>
        <translation>MM/DD/AAAA</translation>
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
        <translation>Formato de fecha</translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation>Formato de hora</translation>
    </message>
</context>
<context>
    <name>vtl::dialog_3rd_part_lib_info</name>
    <message>
        <source>About 3rd party libraries</source>
        <translation>Acerca de las bibliotecas de terceros</translation>
    </message>
    <message>
        <source>%1 uses the following open source and/or 3rd party libraries:</source>
        <translation>%1 usa las siguientes bibliotecas de código abierto y/o de terceros:</translation>
    </message>
    <message>
        <source>This software dynamically links to Qt which is licensed under the LGPL license.</source>
        <translation>Este software enlaza dinámicamente con Qt, que se distribuye bajo la licencia LGPL.</translation>
    </message>
    <message>
        <source>The source code for the Qt SDK can be found at https://download.qt.io.</source>
        <translation>El código fuente del SDK de Qt se encuentra en https://download.qt.io.</translation>
    </message>
</context>
<context>
    <name>vtl::dialog_about</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versión:</translation>
    </message>
    <message>
        <source>Webseite:</source>
        <translation>Sitio web:</translation>
    </message>
    <message>
        <source>Click here for 3rd party library information</source>
        <translation>Haga clic aquí para ver información sobre las bibliotecas de terceros</translation>
    </message>
</context>
<context>
    <name>vtl::exiftool</name>
    <message>
        <source>the metadata tool cannot take this path; not written</source>
        <translation>la herramienta de metadatos no admite esta ruta; no se escribió</translation>
    </message>
    <message>
        <source>a value to write holds a line break; not written</source>
        <translation>un valor que escribir contiene un salto de línea; no se escribió</translation>
    </message>
    <message>
        <source>the metadata tool gave no answer in time and was ended</source>
        <translation>la herramienta de metadatos no respondió a tiempo y se terminó</translation>
    </message>
    <message>
        <source>the metadata tool ended during the write</source>
        <translation>la herramienta de metadatos terminó durante la escritura</translation>
    </message>
    <message>
        <source>the file is not there any more</source>
        <translation>el archivo ya no existe</translation>
    </message>
    <message>
        <source>the metadata tool reported an error, but changed the file; it may be damaged</source>
        <translation>la herramienta de metadatos informó de un error, pero modificó el archivo; puede estar dañado</translation>
    </message>
    <message>
        <source>the metadata tool could not write it; the file was left as it was</source>
        <translation>la herramienta de metadatos no pudo escribirlo; el archivo quedó como estaba</translation>
    </message>
    <message>
        <source>the metadata tool reported an error, but changed the file</source>
        <translation>la herramienta de metadatos informó de un error, pero modificó el archivo</translation>
    </message>
</context>
<context>
    <name>vtl::in_place_write</name>
    <message>
        <source>its name is too long for the metadata tool&apos;s temporary file (%1 bytes; the tool can write names of at most %2 bytes here); not written</source>
        <translation>su nombre es demasiado largo para el archivo temporal de la herramienta de metadatos (%1 bytes; aquí la herramienta puede escribir nombres de %2 bytes como máximo); no se escribió</translation>
    </message>
    <message>
        <source>%1; the file was left as it was, but its unfinished copy %2 could not be removed</source>
        <translation>%1; el archivo quedó como estaba, pero no se pudo eliminar su copia incompleta %2</translation>
    </message>
    <message>
        <source>%1; the file was left as it was</source>
        <translation>%1; el archivo quedó como estaba</translation>
    </message>
    <message>
        <source>%1; the file is not there any more</source>
        <translation>%1; el archivo ya no existe</translation>
    </message>
    <message>
        <source>, its new version is kept as %1</source>
        <translation>, su nueva versión se guarda como %1</translation>
    </message>
    <message>
        <source>%1 after it had written the file; the file holds the new data</source>
        <translation>%1 después de haber escrito el archivo; el archivo contiene los datos nuevos</translation>
    </message>
    <message>
        <source>%1 while copying the new data into the file, and finishing that copy failed (%2); the file may be damaged, its complete new version is kept as %3</source>
        <translation>%1 mientras copiaba los datos nuevos en el archivo, y no se pudo terminar esa copia (%2); el archivo puede estar dañado, su nueva versión completa se guarda como %3</translation>
    </message>
    <message>
        <source>%1 while copying the new data into the file; the copy was finished, the file holds the new data</source>
        <translation>%1 mientras copiaba los datos nuevos en el archivo; se terminó la copia, el archivo contiene los datos nuevos</translation>
    </message>
    <message>
        <source> (the copy %1 could not be removed)</source>
        <translation> (no se pudo eliminar la copia %1)</translation>
    </message>
    <message>
        <source>%1 lies beside it, left by an earlier write that was cut off, and could not be set aside; not written, so that neither is lost</source>
        <translation type="vanished">junto a él está %1, que dejó una escritura anterior interrumpida, y no se pudo apartar; no se ha escrito, para que no se pierda ninguno de los dos</translation>
    </message>
    <message>
        <source>%1 lay beside it, left by an earlier write that was cut off; it was kept as %2, the file as it was</source>
        <translation type="vanished">junto a él estaba %1, que dejó una escritura anterior interrumpida; se ha guardado como %2, y el archivo queda como estaba</translation>
    </message>
    <message>
        <source>it was changed or replaced just before the metadata tool was to write it; not written</source>
        <translation>se modificó o se sustituyó justo antes de que la herramienta de metadatos fuera a escribirlo; no se escribió</translation>
    </message>
    <message>
        <source>%1 while copying the new data into the file, and another file took its place meanwhile, which was left as it is; the complete new version is kept as %2</source>
        <translation>%1 mientras copiaba los datos nuevos en el archivo, y otro archivo ocupó entretanto su lugar, que se dejó como estaba; la nueva versión completa se guarda como %2</translation>
    </message>
    <message>
        <source>%1 lies beside it, left by another program&apos;s write or by one that was cut off; not written, so that neither is lost</source>
        <translation>%1 está a su lado, dejado por la escritura de otro programa o por una que se interrumpió; no se escribió, para que no se pierda ninguno de los dos</translation>
    </message>
</context>
<context>
    <name>vtl::locked_file</name>
    <message>
        <source>the file is not there any more</source>
        <translation>el archivo ya no existe</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>another program is writing it</source>
        <translation>otro programa lo está escribiendo</translation>
    </message>
</context>
<context>
    <name>vtl::qt::widget_fold</name>
    <message>
        <source>fold</source>
        <translation>plegar</translation>
    </message>
    <message>
        <source>unfold</source>
        <translation>desplegar</translation>
    </message>
</context>
</TS>
